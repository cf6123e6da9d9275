#pragma once

#include <stdexcept>
#include <string>

namespace relevio {

// Why a stored object could not become a record. `field` is the path of the offending member
// ("box_size", "child_models[2].start_pos", or empty for the object itself); what() reads
// "{field}: {reason}".
class ValidationError : public std::runtime_error {
public:
    ValidationError(std::string field, std::string reason);

    const std::string& field() const { return field_; }
    const std::string& reason() const { return reason_; }

    // The same failure seen from the object that holds this one under `prefix`.
    ValidationError nested_under(const std::string& prefix) const;

private:
    std::string field_;
    std::string reason_;
};

} // namespace relevio
