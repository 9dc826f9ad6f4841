#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace zanfolino::server {

// Form fields by name. std::map orders names byte by byte, which is the order the request
// signature uses.
using FormFields = std::map<std::string, std::string>;

// Decodes application/x-www-form-urlencoded text ("+" is a space, %XX a byte). Nullopt for a
// broken escape.
std::optional<std::string> percentDecode(std::string_view text);

std::string percentEncode(std::string_view text);

enum class FormError { None, BadEncoding, EmptyName, DuplicateName };

struct ParsedForm {
    FormFields fields;
    FormError error = FormError::None;
};

// Parses "a=1&b=2". Empty segments are skipped; a segment without "=" is a field with an empty
// value. Repeated names are refused: which of two values was signed would be ambiguous.
ParsedForm parseForm(std::string_view text);

// Builds "a=1&b=2" in the fields' order, every name and value percent-encoded.
std::string encodeForm(const FormFields& fields);

}  // namespace zanfolino::server
