#pragma once
// Reading and writing the members of generator objects (the kinds' FromJson
// and ToJson). A missing member or one of the wrong type leaves the field as
// it is.
#include <json/json.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/generators/Generator.h"

namespace generators {

void ReadDouble(const Json::Value& in, const char* key, double& out);
void ReadUint(const Json::Value& in, const char* key, uint32_t& out);
void ReadInt(const Json::Value& in, const char* key, int32_t& out);
void ReadString(const Json::Value& in, const char* key, std::string& out);
// CreateGenerator of the member; a GeneratorNul when it is missing.
GeneratorPtr ReadGenerator(const Json::Value& in, const char* key);
// The list is cleared and built from the array member (none when absent).
void ReadGeneratorList(const Json::Value& in, const char* key, std::vector<GeneratorPtr>& out);
// The member is created first, so an empty list is written as null.
void WriteGeneratorList(Json::Value& out, const char* key, const std::vector<GeneratorPtr>& list);
// Reads a generator file (comments allowed) into root; throws
// utils::UtilsError(context, context, cause), the cause being the parser's
// text or the result code's error. A user abort passes unchanged.
void LoadGeneratorFile(const std::string& path, Json::Value& root, const std::string& context);

} // namespace generators
