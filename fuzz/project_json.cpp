// "project.json" text: bounded parsing, record recognition and validation, and every recognised
// record written back.
#include "fuzz_support.h"

#include "project/project_file.h"

#include <QByteArray>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace relevio;
    fuzz::ensure_application();
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    JsonLimits limits;
    // Both limits bound the parsed tree rather than the text; 64 << 20 is 67,108,864 bytes, or 64
    // MiB.
    limits.max_values = 200000;
    limits.max_tree_bytes = 64 << 20;
    // A std::runtime_error counts as an ordinary refusal of the input. An exception of an
    // unrelated type leaves the function and ends the run.
    try {
        const ProjectText project = read_project_text(text, limits);
        (void)records_to_json(project.body.annotations).dump();
        (void)records_to_json(project.body.plan_objects).dump();
        (void)adjustments_to_json(
            adjustments_from_json(project.data.value("image_adjustments", Json::object())));
    } catch (const std::runtime_error&) {
    }
    return 0;
}
