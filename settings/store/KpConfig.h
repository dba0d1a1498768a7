#pragma once
// The calibration bench's configuration: channel and sensor, sampling, filters,
// settling and measuring lengths, the output quantity and how the calibration
// screen shows the result. The bench sends it as one text of "key=value" items
// and the calibration screen keeps it in calib.cfg; both use the same dotted
// keys. A configuration's stamp tells a new one from the one in use.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace k2200 {

struct KpSensorSettings {
    std::string file; // sensitivities file; empty: the sensitivity below
    double sensitivity = 1.0;
    std::string unit = "mV";
};

struct KpBoardSettings {
    int32_t fsc = 32768;
    uint8_t channel = 0;
    bool icp = false;
    bool turnOffHipass = false;
};

struct KpFilterSettings {
    bool useDcCanceler = false;
    bool useFir = false;
    double hp = 0;
    double lp = 0;
    bool useEnvelope = false;
};

struct KpProcSettings {
    int32_t settlingLen = 65536;
    uint32_t measLen = 32768;
    uint32_t measCnt = 5;
    int32_t useSettlingHann = 0;
    uint32_t viewPeriods = 4;
};

struct KpChannelSettings {
    KpSensorSettings sensor;
    KpBoardSettings board;
    KpFilterSettings filters;
    KpProcSettings proc;
};

struct KpViewSettings {
    int32_t view = 0;
    bool exportCsv = false;
    std::string csvPath;
};

struct KpOutputSettings {
    double value = 0;
    std::string unit = "mV";
    double tolerance = 10.0;
    double maxDvt = 0.1;
};

struct KpConnection {
    std::string descriptor = "USB Serial Converter";
    uint32_t baud = 115200;
};

class KpConfig {
public:
    explicit KpConfig(int32_t stamp = 0) : stamp(stamp) {}

    // Copies everything, the stamp too, when the stamps differ.
    static bool CopyIfChanged(const KpConfig& source, KpConfig& destination);

    int32_t stamp = 0;
    KpChannelSettings meas;
    KpViewSettings qr7;
    KpOutputSettings output;
};

// ---- text forms ----

// Keys compared code unit by code unit; a later item with the same key wins.
using KeyMap = std::map<std::string, std::string>;

// Pieces of each item split at the separator: the key, then the value (empty
// when there is none). Runs of separators count as one.
void AddKeyValue(KeyMap& map, std::string_view item, std::string_view separator);

// Readers: a key that is absent leaves its field unchanged, and so does a
// value that is not a number of the field's type (a bool takes 0 or 1, a
// channel 0-255, a double must be finite).
void ReadSensorGroup(const KeyMap& map, const std::string& prefix, KpSensorSettings& group);
void ReadBoardGroup(const KeyMap& map, const std::string& prefix, KpBoardSettings& group);
void ReadFilterGroup(const KeyMap& map, const std::string& prefix, KpFilterSettings& group);
void ReadProcGroup(const KeyMap& map, const std::string& prefix, KpProcSettings& group);
void ReadMeasGroup(const KeyMap& map, const std::string& prefix, KpChannelSettings& group);
void ReadViewGroup(const KeyMap& map, const std::string& prefix, KpViewSettings& group);
void ReadOutputGroup(const KeyMap& map, const std::string& prefix, KpOutputSettings& group);
void ReadConnectionGroup(const KeyMap& map, const std::string& prefix, KpConnection& group);
// The whole configuration ("meas", "qr7", "output"); the stamp is untouched.
void ReadConfigMessage(const KeyMap& map, const std::string& prefix, KpConfig& config);

// Writers: one line "key<separator>value" per key, in the table's order.
using KpLines = std::vector<std::string>;
void WriteSensorGroup(KpLines& lines, const std::string& prefix, const std::string& separator,
                      const KpSensorSettings& group);
void WriteBoardGroup(KpLines& lines, const std::string& prefix, const std::string& separator,
                     const KpBoardSettings& group);
void WriteFilterGroup(KpLines& lines, const std::string& prefix, const std::string& separator,
                      const KpFilterSettings& group);
void WriteProcGroup(KpLines& lines, const std::string& prefix, const std::string& separator,
                    const KpProcSettings& group);
void WriteMeasGroup(KpLines& lines, const std::string& prefix, const std::string& separator,
                    const KpChannelSettings& group);
void WriteViewGroup(KpLines& lines, const std::string& prefix, const std::string& separator,
                    const KpViewSettings& group);
void WriteOutputGroup(KpLines& lines, const std::string& prefix, const std::string& separator,
                      const KpOutputSettings& group);
void WriteConnectionGroup(KpLines& lines, const std::string& prefix, const std::string& separator,
                          const KpConnection& group);

// A new stamp: the millisecond tick count, made unique within the process,
// so that results published within one millisecond never look unchanged.
int32_t NewKpStamp();

// The bench's set-configuration text ("meas.board.channel=1,output.unit=g"):
// a new stamp, then the keys it names. The bench may name files the
// instrument reads and appends to (meas.sensor.file, qr7.csvPath): only one
// plain file name is taken, as that file in the data folder; anything else is
// ignored and logged.
void ParseConfigMessage(std::string_view text, KpConfig& config);

// calib.cfg: "[connection]", "[device]" (the channel group), "[output]" and
// "[qr7]", each with its "key=value" lines. Reading leaves what the file does
// not name; false when the file cannot be read (a missing file too).
bool ReadCalibCfg(const std::string& path, KpConnection& connection, KpConfig& config);
bool WriteCalibCfg(const std::string& path, const KpConnection& connection, const KpConfig& config);
// The same on lines, for the file's readers and tests.
void ReadCalibCfgLines(const std::vector<std::string>& lines, KpConnection& connection, KpConfig& config);
KpLines CalibCfgLines(const KpConnection& connection, const KpConfig& config);

} // namespace k2200
