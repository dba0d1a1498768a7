// The serial boards' settings sections ("port", "baud" and the temperature
// board's keys) read from an INI file of any content, and their log texts.
#include <string>

#include "engine/boards/TemperatureBoard.h"
#include "fuzz/FuzzSupport.h"
#include "settings/store/IniSource.h"
#include "system/serial/SerialCom.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::quiet_log();
    const std::string path = fuzz::write_input(data, size, "profile.cfg");
    utils::SerialPortSettings port;
    port.Read(path, "TEMPERATURE BOARD");
    (void)port.ToText();
    TemperatureBoardSettings board;
    board.Read(path, "TEMPERATURE BOARD");
    (void)board.ToText();
    (void)TemperatureLogPath(board.filePath, "/var/k2200/log");
    const IniSourcePair sources{{path, "LOG DC"}, {path, "LOG DC"}};
    int files = 2;
    sources.ReadInt("files", files);
    std::string channels;
    sources.ReadString("channels", channels);
    return 0;
}
