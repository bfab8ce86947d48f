/*
 * Turns names from files or typed text into part ids and wire numbers, and words the refusals. The
 * lookups trim a view of the caller's text and ignore ASCII case; on failure they return an empty
 * optional, and the message is built by a separate call. A control is first looked up as a part,
 * then checked against the control table.
 */
#include "model/Names.h"

namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The result points into the caller's text, so it must not outlive it.
std::string_view Trimmed(std::string_view name) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!name.empty() && blank(name.front())) name.remove_prefix(1);
  while (!name.empty() && blank(name.back())) name.remove_suffix(1);
  return name;
}

bool SameWords(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::optional<TPartId> PartNamed(std::string_view name) {
  name = Trimmed(name);
  if (name.empty()) return std::nullopt;
  for (const TPartRow& row : Parts()) {
    if (SameWords(name, row.name)) return row.id;
  }
  // The search goes on after a match, because a later part with the same caption makes the name
  // ambiguous: "In" finds the upper lever, then the lower one, and gives nothing.
  std::optional<TPartId> captioned;
  for (const TPartRow& row : Parts()) {
    for (const TCaption& caption : row.captions) {
      if (caption.text == nullptr || !SameWords(name, caption.text)) continue;
      if (captioned && *captioned != row.id) return std::nullopt;  // shared by two parts
      captioned = row.id;
    }
  }
  return captioned;
}

std::optional<int> WireNamed(std::string_view name) {
  name = Trimmed(name);
  if (!name.empty() && Lower(name.front()) == 'w') name.remove_prefix(1);
  // At most three digits keep the sum below at 999 or less, so it cannot overflow. A lone "W" is
  // empty by now.
  if (name.empty() || name.size() > 3 || name.front() == '0') return std::nullopt;
  int wire = 0;
  for (const char c : name) {
    if (c < '0' || c > '9') return std::nullopt;
    wire = wire * 10 + (c - '0');
  }
  if (wire < 1 || wire > WireCount) return std::nullopt;
  return wire;
}

std::optional<TPartId> ControlNamed(std::string_view name) {
  const std::optional<TPartId> part = PartNamed(name);
  if (!part || !IsControl(*part)) return std::nullopt;
  return part;
}

std::string NoPartMessage(std::string_view name) {
  return "\"" + std::string(name) +
         "\" is no part of the diagram (the parts' names are listed in docs/names.md)";
}

std::string NoWireMessage(std::string_view name) {
  return "\"" + std::string(name) + "\" is no wire of the diagram (W1 to W" +
         std::to_string(WireCount) + ")";
}

std::string NoControlMessage(std::string_view name) {
  std::string message = "\"" + std::string(name) + "\" is no control (";
  for (std::size_t i = 0; i < ControlRows.size(); ++i) {
    if (i > 0) message += ", ";
    message += Part(ControlRows[i].part).name;
  }
  return message + ")";
}
