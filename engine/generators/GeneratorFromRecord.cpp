// "from record": one stretch of the first channel of a recording's first block.
#include "engine/generators/FileGenerators.h"

void GeneratorFromRecord::Start(double, Generator*) {
    index_ = 0;
    samples_.clear();
    period_ = 0;
}
