#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>

namespace relevio::fuzz {

// A private home and temporary folder, the off-screen platform and one QApplication for the whole
// run: a target never touches the user's folders.
void ensure_application();

// A scratch folder of this run, emptied of what the previous input left.
QString scratch_folder();

// Writes one input to `name` in the scratch folder and returns its path.
QString write_input(const QString& name, const uint8_t* data, std::size_t size);

} // namespace relevio::fuzz
