// Text records imported into a buffer's data file.
#include "core/buffers/DataBuffer.h"

namespace k2200 {

void DataBuffer::ImportTextFiles(const std::string& destFolder, const std::string& sourceFolder) {
    (void)destFolder;
    (void)sourceFolder;
}

bool DataBuffer::ImportTextFile(const std::string& destFolder, const std::string& sourceFolder,
                                const std::string& name) {
    (void)destFolder;
    (void)sourceFolder;
    (void)name;
    return false;
}

} // namespace k2200
