#pragma once
// Named arrays of reference numbers from a file under tests/data/ (the
// committed output of a generator script beside it): '#' lines are comments;
// an array is a line "<name> <count>" followed by <count> numbers.
#include "tests/support/TestData.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace testsupport {

class ReferenceData {
public:
    // relativePath below the test-data folder; throws when it cannot be read.
    explicit ReferenceData(const std::string& relativePath) {
        const std::string path = TestDataDir() + "/" + relativePath;
        std::ifstream in(path);
        if (!in) throw std::runtime_error("cannot read " + path);
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') continue;
            std::istringstream head(line);
            std::string name;
            size_t count = 0;
            if (!(head >> name >> count)) throw std::runtime_error("bad line in " + path + ": " + line);
            std::vector<double> values;
            values.reserve(count);
            while (values.size() < count && std::getline(in, line)) {
                std::istringstream numbers(line);
                std::string token;
                while (numbers >> token) values.push_back(std::strtod(token.c_str(), nullptr));
            }
            if (values.size() != count) throw std::runtime_error("short array " + name + " in " + path);
            arrays_[name] = std::move(values);
        }
    }

    const std::vector<double>& operator[](const std::string& name) const {
        auto it = arrays_.find(name);
        if (it == arrays_.end()) throw std::out_of_range("no reference array " + name);
        return it->second;
    }
    bool Has(const std::string& name) const { return arrays_.count(name) != 0; }

private:
    std::map<std::string, std::vector<double>> arrays_;
};

} // namespace testsupport
