#include "cli/NumberChecks.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <system_error>

#include "model/NumberText.h"

namespace morvane {
namespace {

// Thrown rather than returned: CLI11 puts the option's name and a colon before a
// validator's message, and these messages begin with the option's name themselves.
class NumberOptionError : public CLI::ParseError {
  public:
    explicit NumberOptionError(const std::string& message)
        : CLI::ParseError("NumberOptionError", message, CLI::ExitCodes::ValidationError) {}
};

// The whole text as one number of the type, a leading + allowed.
template <typename Number>
std::optional<Number> numberText(const std::string& text) {
    const bool plus = text.rfind('+', 0) == 0;
    const char* start = text.data() + (plus ? 1 : 0);
    const char* end = text.data() + text.size();
    if (start == end || (plus && *start == '-')) return std::nullopt;
    Number value{};
    const auto [stop, error] = std::from_chars(start, end, value);
    if (error != std::errc() || stop != end) return std::nullopt;
    return value;
}

CLI::Validator refusing(const std::string& message, bool (*takes)(const std::string&)) {
    return CLI::Validator(
        [message, takes](std::string& text) -> std::string {
            if (!takes(text)) throw NumberOptionError(message);
            return {};
        },
        "");
}

}  // namespace

CLI::Validator settingNumber(Setting setting) {
    const SettingDefinition& definition = settingDefinition(setting);
    const bool noMost = definition.commandLineTakesMore;
    const std::string values =
        noMost ? "of " + decimalText(definition.min) + " or more" : rangeText(setting);
    const std::string message = optionName(setting) + " must be a number " + values;
    return CLI::Validator(
        [message, setting, noMost, most = definition.max](std::string& text) -> std::string {
            const std::optional<double> value = numberText<double>(text);
            const bool taken = value && std::isfinite(*value) &&
                               (withinRange(setting, *value) || (noMost && *value > most));
            if (!taken) throw NumberOptionError(message);
            return {};
        },
        "");
}

CLI::Validator wholeNumberFrom(const std::string& option, std::int32_t least,
                               const std::string& why) {
    const std::string message = option + " must be a whole number from " + std::to_string(least) +
                                " (" + why + ") to " +
                                std::to_string(std::numeric_limits<std::int32_t>::max());
    return CLI::Validator(
        [message, least](std::string& text) -> std::string {
            const std::optional<std::int32_t> value = numberText<std::int32_t>(text);
            if (!value || *value < least) throw NumberOptionError(message);
            return {};
        },
        "");
}

CLI::Validator wholeNumbers(const std::string& option, const std::string& what) {
    return refusing(
        option + " takes " + what + ", each a whole number from " +
            std::to_string(std::numeric_limits<std::int32_t>::min()) + " to " +
            std::to_string(std::numeric_limits<std::int32_t>::max()),
        [](const std::string& text) { return numberText<std::int32_t>(text).has_value(); });
}

}  // namespace morvane
