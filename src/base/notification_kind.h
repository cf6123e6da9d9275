#pragma once

namespace relevio {

// How a short notification to the user looks (success, information, warning, error).
enum class NotificationKind { Success, Info, Warning, Error };

} // namespace relevio
