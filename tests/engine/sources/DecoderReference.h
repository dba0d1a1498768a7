/*
 * Turns a line-based text file into a list of cases, each pairing one raw frame with its setup and
 * the values decoding it should give. The first word of a line selects the fields that the
 * remaining words fill. A "case" line starts a blank record, the lines after it add to that record
 * in free order, and an "end" line stores it.
 */
#pragma once
// Reads tests/data/engine/decoder_frames.txt, the hand-made frames and their
// expected decoded values written by make_decoder_reference.py.
#include <array>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/TestData.h"

namespace enginetest {

struct DecoderCase {
    std::string name;
    int32_t fs = 0;
    int32_t groups = 0;
    bool headFirst = false;
    bool temperatureFrames = false;
    int32_t delay = 0;
    std::array<int32_t, 4> map{};
    std::array<int32_t, 4> enabled{};
    std::array<float, 4> gains{};
    std::array<float, 4> sens{};
    std::vector<uint8_t> frame;
    // Keyed by channel number; only channels that have a samples line in the file get an entry.
    std::map<int, std::vector<double>> samples;
    std::array<int, 4> overload{};
    std::array<double, 4> dc{};
    std::array<int, 4> dcOverload{};
    std::vector<int> tacho;
    bool hasBattery = false;
    uint16_t batteryWord = 0;
    double battery = 0.0;
    struct Temp {
        uint16_t word = 0;
        double celsius = 0.0;
        int failed = 0;
        int fault = 0;
    };
    std::map<int, Temp> temperatures;
};

// Blank lines, lines starting with # and lines with an unknown key are skipped. A file that cannot
// be opened gives an empty list, not an error.
inline std::vector<DecoderCase> load_decoder_cases() {
    std::vector<DecoderCase> cases;
    std::ifstream in(testsupport::TestDataPath("engine/decoder_frames.txt"));
    std::string line;
    DecoderCase c;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream s(line);
        std::string key;
        s >> key;
        if (key == "case") {
            // Clears every field, so a case without, say, a battery line does not keep the battery
            // of the case before it.
            c = DecoderCase();
            s >> c.name;
        } else if (key == "setup") {
            int hf = 0, tf = 0;
            s >> c.fs >> c.groups >> hf >> tf >> c.delay;
            c.headFirst = hf != 0;
            c.temperatureFrames = tf != 0;
        } else if (key == "map") {
            for (auto& v : c.map) s >> v;
        } else if (key == "enabled") {
            for (auto& v : c.enabled) s >> v;
        } else if (key == "gains") {
            for (auto& v : c.gains) s >> v;
        } else if (key == "sens") {
            for (auto& v : c.sens) s >> v;
        } else if (key == "frame") {
            size_t n = 0;
            std::string hex;
            s >> n >> hex;
            // Two hex digits make one byte, so "0a7f" gives 10 and 127. The i + 1 bound leaves out
            // a single digit at the end.
            for (size_t i = 0; i + 1 < hex.size(); i += 2)
                c.frame.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
        } else if (key == "samples") {
            int ch = 0;
            size_t n = 0;
            s >> ch >> n;
            std::vector<double>& v = c.samples[ch];
            v.resize(n);
            for (auto& x : v) s >> x;
        } else if (key == "overload") {
            for (auto& v : c.overload) s >> v;
        } else if (key == "dc") {
            for (auto& v : c.dc) s >> v;
        } else if (key == "dcoverload") {
            for (auto& v : c.dcOverload) s >> v;
        } else if (key == "tacho") {
            size_t n = 0;
            s >> n;
            c.tacho.resize(n);
            for (auto& v : c.tacho) s >> v;
        } else if (key == "battery") {
            unsigned w = 0;
            s >> w >> c.battery;
            c.batteryWord = static_cast<uint16_t>(w);
            // Tells a case without a battery line from one whose battery word is 0.
            c.hasBattery = true;
        } else if (key == "temperature") {
            int i = 0;
            unsigned w = 0;
            DecoderCase::Temp t;
            s >> i >> w >> t.celsius >> t.failed >> t.fault;
            t.word = static_cast<uint16_t>(w);
            c.temperatures[i] = t;
        } else if (key == "end") {
            // Stores a copy. A case is only kept once this line is reached, so its end line must
            // come last.
            cases.push_back(c);
        }
    }
    return cases;
}

} // namespace enginetest
