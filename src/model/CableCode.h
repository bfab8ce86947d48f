#pragma once

#include <cstdint>
#include <string>

#include "model/WireTable.h"

// The cable colours as letters, for readers who cannot tell the colours apart and for paper
// without colour. One letter each, none of them the first letter of two colours: B black,
// W white, P purple, U blue, N brown, R red, G green, Y yellow. A cable with a tracer of
// another colour is written insulation, slash, tracer: "R/Y" is red with a yellow tracer.
constexpr char CableLetter(std::uint8_t colour) {
  switch (colour) {
    case WireBlack: return 'B';
    case WireWhite: return 'W';
    case WirePurple: return 'P';
    case WireBlue: return 'U';
    case WireBrown: return 'N';
    case WireRed: return 'R';
    case WireGreen: return 'G';
    case WireYellow: return 'Y';
    default: return '?';
  }
}

inline std::string CableCode(std::uint8_t colour, std::uint8_t tracer) {
  std::string code(1, CableLetter(colour));
  if (tracer != colour) {
    code += '/';
    code += CableLetter(tracer);
  }
  return code;
}

// The letters and the colours they stand for, in the order above, for a legend.
inline constexpr std::uint8_t CableLetterOrder[] = {WireBlack, WireWhite, WirePurple, WireBlue,
                                                    WireBrown, WireRed,   WireGreen,  WireYellow};
