// A standalone ".plan" file: bounded parsing and each plan record recognised as it is read, then
// written back as the plan tab saves it.
#include "fuzz_support.h"

#include "plan/plan_tab_event_handler.h"
#include "project/project_file.h"

#include <QByteArray>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace relevio;
    fuzz::ensure_application();
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    JsonLimits limits;
    limits.max_values = 200000;
    limits.max_tree_bytes = 64 << 20;
    try {
        const PlanFileText plan = read_plan_file_text(text, limits);
        (void)PlanTabEventHandler::plan_file_bytes(plan.plan_objects);
    } catch (const std::runtime_error&) {
    }
    return 0;
}
