// Seeds of the IIR coefficient files: the head of each committed file (its
// comments and first records), which the design script wrote.
#include <fstream>
#include <string>

#include "fuzz/seeds/Seeds.h"

namespace {

std::string head_of(const std::string& name, int records) {
    std::ifstream in(std::string(K2200_SOURCE_DIR) + "/data/coefficients/" + name);
    std::string text, line;
    int counted = 0;
    while (counted < records * 9 && std::getline(in, line)) {
        if (!line.empty() && line[0] != ' ') ++counted;
        text += line + "\n";
    }
    return text;
}

} // namespace

K2200_SEEDS(iir_coefficients) {
    for (const char* name : {"hp.txt", "hpiso.txt", "ihp.txt", "ihpiso.txt", "iihp.txt", "lp.txt", "lpiso.txt"})
        seeds.Add(name, head_of(name, 3));
}
