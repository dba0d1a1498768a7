// Seeds of the generator file and demo profile targets (hand-made texts).
#include "fuzz/seeds/Seeds.h"

// Supplies texts for two parsers: JSON objects that map channel names to generators, some of them
// nested, and demo profiles with three numbers per line. Adjacent raw strings join into one text
// without line breaks, so a piece may end in the middle of an object. Each group mixes well-formed
// texts with ones that are odd or broken.
K2200_SEEDS(generator_file) {
    seeds.Add("all_channels",
              R"({"AC1":{"type":"sum","generators":[{"type":"sine","ampl":1,"freq":50},{"type":"uniform","ampl":0.1}]},)"
              R"("AC2":{"type":"variable sine","ampl":1,"freq":10,"freq variability generator":{"type":"dc","value":5}},)"
              R"("AC3":{"type":"cascade","generators":[{"type":"square","ampl":1,"freq":3,"duty":20},)"
              R"({"type":"pulse","low":0,"high":1,"freq":2,"rising":10,"rised":50,"falling":90,"falled":180}],"lengths":[1]},)"
              R"("AC4":{"type":"mul","generators":[{"type":"shocks","ampl":1,"freq":2,"inner freq":100},{"type":"needle","ampl":2,"freq":4}]},)"
              R"("DC1":{"type":"dc","value":1000},"DC2":{"type":"normal","ampl":1},)"
              R"("DC3":{"type":"steps","steps":[{"length":1,"end value":10},{"length":0,"end value":-10}]},)"
              R"("TACHO":{"type":"cosine","ampl":1,"freq":20}})");
    seeds.Add("templates_and_records",
              R"({"AC1":{"type":"from template","file":"sub/a.json"},"AC2":{"type":"from record","name":"r",)"
              R"("sample1":1,"sample2":10,"delay":3},"DC4":null})");
    // Infinity and NaN are not standard JSON literals, and -1e300 fits a double but no integer
    // type.
    seeds.Add("non_finite_and_huge_values", R"({"AC1":{"type":"sine","ampl":Infinity,"freq":NaN,"integrations":3},)"
                          R"("AC2":{"type":"steps","steps":[{"length":-1e300,"end value":1}]}})");
    // Ends after the colon, where a value must follow.
    seeds.Add("not_json", "{\"AC1\":");
}

K2200_SEEDS(demo_profile) {
    seeds.Add("two_segments", "1000 50 1\n1000 100 2\n");
    // CRLF line ends, and no line end after the last line.
    seeds.Add("jump", "10 10 1\r\n0 80 3\r\n10 0 0");
    seeds.Add("silent", "0 1 1\n0 2 2\n");
    // An empty line and then a negative first number.
    seeds.Add("bad_line", "1000 50 1\n\n-5 1 1\n");
}
