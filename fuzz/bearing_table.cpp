// The bearing text table from the data disc: converted into a database file;
// a conversion that succeeds reports the records it wrote, and the database
// loads with them.
#include "fuzz/FuzzSupport.h"
#include "modules/calculators/bearings/BearingDatabase.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    if (size > 65536) return 0;
    const std::string text = fuzz::write_input(data, size, "BearTable.csv");
    const std::string database = fuzz::work_dir() + "/table.qr7";
    std::string report;
    BearingDatabase parsed;
    std::string line;
    const bool parses = parsed.ParseText(fuzz::as_text(data, size), line);
    const bool converted = ConvertBearingDatabase(text, database, report);
    if (report.empty()) fuzz::fail("a conversion without a report");
    if (!converted) return 0;
    if (!parses) fuzz::fail("the conversion took a table that does not parse");
    BearingDatabase db;
    if (!db.Load(database) || db.records.size() != parsed.records.size()) fuzz::fail("the converted file differs");
    return 0;
}
