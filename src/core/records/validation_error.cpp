/*
 * Composes the "{field}: {reason}" text and rebuilds it with a longer path whenever an error is
 * re-reported from an enclosing object.
 */
#include "core/records/validation_error.h"

namespace relevio {

namespace {

std::string describe(const std::string& field, const std::string& reason) {
    return field.empty() ? reason : field + ": " + reason;
}

} // namespace

// The base is initialised first, so describe reads both strings before they are moved from.
ValidationError::ValidationError(std::string field, std::string reason)
    : std::runtime_error(describe(field, reason)), field_(std::move(field)), reason_(std::move(reason)) {}

ValidationError ValidationError::nested_under(const std::string& prefix) const {
    if (field_.empty()) {
        return ValidationError(prefix, reason_);
    }
    // An index joins without a dot: "[2].start_pos" under "child_models" gives
    // "child_models[2].start_pos", while "x" under "pos" gives "pos.x".
    const bool indexed = field_.front() == '[';
    return ValidationError(prefix + (indexed ? "" : ".") + field_, reason_);
}

} // namespace relevio
