#pragma once

#include <nlohmann/json.hpp>

namespace relevio {

// Every JSON file we write needs its keys in declaration order.
using Json = nlohmann::ordered_json;

} // namespace relevio
