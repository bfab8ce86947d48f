/*
 * Judges whether the tools an exercise allows can tell its faults from other single faults, and
 * which readings narrow them down. CheckFairness and ReadingOrder both set the true faults against
 * rival sets, drop the rivals that look different to the driver, then compare tool readings taken
 * through TReader at the start setting. CheckFairness keeps the rivals that no allowed tool
 * separates, and FairnessWords puts them into a sentence; ReadingOrder picks the most telling
 * places one by one. Readings are bare numbers matched by index, so the order of places must stay
 * the same throughout.
 */
#include "practice/Fairness.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <span>

#include "circuit/Probes.h"
#include "circuit/Values.h"

namespace {

// The least difference a mechanic reads as one.
constexpr double VoltsApart = 0.1;
constexpr double OhmsApart = 0.5;
constexpr double AmpsApart = 0.05;

// Readings of one kind over every place the tool can go; NaN where a meter shows "OL".
using TReadings = std::vector<double>;

// Both lists must come from the same tool and places, since values are paired by index over the
// length of `a`. "OL" against a number is apart, "OL" against "OL" alike. With `least` 0.1,
// readings of 12.0 and 11.95 are alike, and 12.0 and 11.8 are apart.
bool Apart(const TReadings& a, const TReadings& b, double least) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    const bool openA = std::isnan(a[i]);
    if (openA != std::isnan(b[i])) return true;
    if (!openA && std::abs(a[i] - b[i]) >= least) return true;
  }
  return false;
}

// The order tools are tried in, cheapest first; and how each is named in words.
constexpr std::array<TTool, ToolCount> ToolOrder{TTool::Voltmeter, TTool::Ammeter, TTool::TestLamp,
                                                 TTool::Ohmmeter, TTool::DiodeTest};

// The order the tools not allowed are suggested in: the meters a mechanic reaches for first.
constexpr std::array<TTool, ToolCount> WouldTellOrder{
    TTool::Voltmeter, TTool::Ammeter, TTool::Ohmmeter, TTool::DiodeTest, TTool::TestLamp};

const char* ToolWithArticle(TTool tool) {
  switch (tool) {
    case TTool::TestLamp: return "a test lamp";
    case TTool::Voltmeter: return "a voltmeter";
    case TTool::Ohmmeter: return "an ohmmeter";
    case TTool::Ammeter: return "an ammeter";
    case TTool::DiodeTest: return "a diode test";
  }
  return "";
}

std::string ListWords(const std::vector<std::string>& items) {
  std::string words;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) words += i + 1 == items.size() ? " and " : ", ";
    words += items[i];
  }
  return words;
}

// A unit with some faults in, as each tool reads it at one setting.
class TReader {
 public:
  // Fixes the places to read once, so that readings of different fault sets line up by index.
  // Points that share a node are read once, and ground is left out of the nodes, as it is the far
  // end of the pairs built next.
  TReader(TSolver& solver, const TUnitState& state) : solver_(solver), state_(state) {
    for (const TProbePoint& point : solver.Circuit().Points()) {
      if (point.node != GroundNode &&
          std::find(nodes_.begin(), nodes_.end(), point.node) == nodes_.end()) {
        nodes_.push_back(point.node);
      }
    }
    for (int node : nodes_) ohmPairs_.push_back({node, GroundNode});
    const TCircuit& circuit = solver.Circuit();
    for (int wire = 1; wire <= WireCount; ++wire) {
      const auto pieces = circuit.WirePieces(wire);
      ohmPairs_.push_back(
          {circuit.Element(pieces.front()).from, circuit.Element(pieces.back()).to});
    }
    for (const TElement& element : circuit.Elements()) {
      if (element.kind == TElementKind::Diode) diodes_.push_back({element.from, element.to});
      if (element.kind == TElementKind::Fuse || element.kind == TElementKind::Contact) {
        ohmPairs_.push_back({element.from, element.to});
      }
    }
  }

  // What the driver sees: the relays, the clutch, the motors.
  TReadings Seen(std::span<const TFault> faults) {
    const TSolution& solution = solver_.Solve(state_, faults);
    TReadings seen;
    for (bool relay : solution.relayEnergised) seen.push_back(relay ? 1.0 : 0.0);
    seen.push_back(solution.clutchEngaged ? 1.0 : 0.0);
    for (bool motor : solution.motorDriven) seen.push_back(motor ? 1.0 : 0.0);
    return seen;
  }

  // Takes the tool's reading at each of its places, with the given faults in and the controls at
  // the reader's state. The order of the values must match Places, because ReadingOrder uses one
  // index for both.
  TReadings Read(TTool tool, std::span<const TFault> faults) {
    TReadings values;
    const TBench connected{state_, faults, TBattery::Connected};
    const TBench disconnected{state_, faults, TBattery::Disconnected};
    switch (tool) {
      case TTool::Voltmeter: {
        // A 10 Mohm meter barely loads what it reads: the solve without it, nodes nothing feeds
        // at 0 V.
        const TSolution& solution = solver_.Solve(state_, faults);
        for (int node : nodes_) values.push_back(solution.Volts(node));
        break;
      }
      case TTool::Ammeter: {
        const TSolution& solution = solver_.Solve(state_, faults);
        for (int wire = 1; wire <= WireCount; ++wire) {
          values.push_back(solution.WireAmps(solver_.Circuit(), wire));
        }
        break;
      }
      case TTool::TestLamp:
        for (int node : nodes_) {
          for (TLampReference to : {TLampReference::Ground, TLampReference::BatteryPositive}) {
            values.push_back(static_cast<double>(TestLamp(solver_, connected, node, to)));
          }
        }
        break;
      case TTool::Ohmmeter: {
        // Every point to ground; every wire from end to end, and across the fuse and every
        // contact: one factoring for them all, each shown as the meter shows it.
        solver_.Resistances(state_, faults, ohmPairs_, ohms_);
        for (double ohms : ohms_) {
          // Results at or over the meter's limit become NaN, shown as "OL", and a value below zero
          // is raised to 0. A NaN result also fails the comparison and ends as "OL".
          values.push_back(ohms < nominal::OhmmeterLimitOhms ? std::max(0.0, ohms) : NAN);
        }
        break;
      }
      case TTool::DiodeTest:
        for (const auto& [anode, cathode] : diodes_) {
          for (bool forward : {true, false}) {
            const TDiodeTestReading reading = DiodeTest(
                solver_, disconnected, forward ? anode : cathode, forward ? cathode : anode);
            // Any kind but Volts is stored as NaN, so here a refused test and an open one count as
            // the same reading; ReadingValue below keeps them apart.
            values.push_back(reading.kind == TDiodeTestReading::TKind::Volts ? reading.volts : NAN);
          }
        }
        break;
    }
    return values;
  }

  // Where each reading of Read(tool) is taken, in words, in the same order.
  std::vector<std::string> Places(TTool tool) const {
    // Must push in the same loops and order as Read: two entries for each node with the lamp
    // (ground, then battery +), two for each diode (forward, then reverse). A change to one needs
    // the same change to the other.
    std::vector<std::string> places;
    switch (tool) {
      case TTool::Voltmeter:
        for (int node : nodes_) places.push_back(NodeName(node));
        break;
      case TTool::Ammeter:
        for (int wire = 1; wire <= WireCount; ++wire) places.push_back("W" + std::to_string(wire));
        break;
      case TTool::TestLamp:
        for (int node : nodes_) {
          places.push_back(NodeName(node) + ", lamp to ground");
          places.push_back(NodeName(node) + ", lamp to battery +");
        }
        break;
      case TTool::Ohmmeter:
        for (const auto& [from, to] : ohmPairs_) places.push_back(PairName(from, to));
        break;
      case TTool::DiodeTest:
        for (const auto& [anode, cathode] : diodes_) {
          places.push_back(PairName(anode, cathode) + ", forward");
          places.push_back(PairName(anode, cathode) + ", reverse");
        }
        break;
    }
    return places;
  }

  // Gives the threshold to hand to Apart or ReadsApart for this tool's readings. Lamp readings are
  // enum values cast to numbers, so two different ones are at least 1 apart and pass 0.5.
  static double Least(TTool tool) {
    switch (tool) {
      case TTool::Voltmeter:
      case TTool::DiodeTest: return VoltsApart;
      case TTool::Ohmmeter: return OhmsApart;
      case TTool::Ammeter: return AmpsApart;
      case TTool::TestLamp: return 0.5;  // on, dim, off
    }
    return 0.0;
  }

 private:
  std::string NodeName(int node) const {
    if (node == GroundNode) return "ground";
    for (const TProbePoint& point : solver_.Circuit().Points()) {
      if (point.node == node) return point.name;
    }
    return "a point of the circuit";
  }
  std::string PairName(int from, int to) const {
    return to == GroundNode ? NodeName(from) + " to ground"
                            : "between " + NodeName(from) + " and " + NodeName(to);
  }

  // Both are references: the solver and the state must outlive the reader, and a change to the
  // state would show in the next reading.
  TSolver& solver_;
  const TUnitState& state_;
  std::vector<int> nodes_;
  std::vector<std::pair<int, int>> diodes_;
  // The ohmmeter's places: every point to ground, every wire end to end, across the fuse and
  // every contact.
  std::vector<std::pair<int, int>> ohmPairs_;
  std::vector<double> ohms_;
};

// The units to tell a fault from: `others` alone, and `others` with each other single fault
// in its place.
struct TCandidate {
  // Empty when `faults` is just `others`. The emptiness is carried into the result, where
  // AlikeWords turns it into "a sound unit" or "the other faults alone".
  std::optional<TFault> fault;
  std::vector<TFault> faults;
};

// Starts with all candidates and drops those whose readings differ from the truth, which is
// `others` plus `fault`. What stays cannot be told from the fault with the allowed tools; the
// second half then looks for other tools that would do it. With no candidate left the result has
// empty lists, which CheckFairness takes as fair.
TLookAlikes LookAlikes(TReader& reader, const TExercise& exercise, const TFault& fault,
                       const std::vector<TFault>& others) {
  std::vector<TFault> truth = others;
  truth.push_back(fault);
  std::vector<TCandidate> candidates{{std::nullopt, others}};
  for (const TFault& suspect : EverySingleFault(fault.ohms)) {
    // The fault itself would not read differently from the truth, and one already in `others`
    // would go in twice, so both are passed over.
    const bool known = SameFault(suspect, fault) ||
                       std::any_of(others.begin(), others.end(),
                                   [&](const TFault& other) { return SameFault(suspect, other); });
    if (known) continue;
    TCandidate candidate{suspect, others};
    candidate.faults.push_back(suspect);
    candidates.push_back(std::move(candidate));
  }

  // What the driver sees sorts out most; then each allowed tool in turn, on those left.
  const TReadings seen = reader.Seen(truth);
  // Holds pointers into `candidates`, which must not grow or move from here on.
  std::vector<const TCandidate*> alike;
  for (const TCandidate& candidate : candidates) {
    if (!Apart(reader.Seen(candidate.faults), seen, 0.5)) alike.push_back(&candidate);
  }
  for (TTool tool : ToolOrder) {
    if (alike.empty()) break;
    if (!exercise.Allows(tool)) continue;
    const TReadings read = reader.Read(tool, truth);
    std::erase_if(alike, [&](const TCandidate* candidate) {
      return Apart(reader.Read(tool, candidate->faults), read, TReader::Least(tool));
    });
  }

  TLookAlikes result{fault, {}, {}, {}};
  if (alike.empty()) return result;
  // For those left: the tools not allowed that would tell them apart, each tried on those the
  // ones before it left, cheapest first.
  std::vector<bool> told(alike.size(), false);
  for (TTool tool : WouldTellOrder) {
    if (exercise.Allows(tool)) continue;
    std::optional<TReadings> read;
    bool tells = false;
    for (std::size_t c = 0; c < alike.size(); ++c) {
      // A candidate that an earlier tool told apart is skipped, so a tool is listed only if it
      // adds something. If the voltmeter tells one of two candidates and the ohmmeter both, both
      // tools are listed; if the voltmeter tells both, the ohmmeter is not.
      if (told[c]) continue;
      if (!read) read = reader.Read(tool, truth);
      if (Apart(reader.Read(tool, alike[c]->faults), *read, TReader::Least(tool))) {
        told[c] = true;
        tells = true;
      }
    }
    if (tells) result.wouldTell.push_back(tool);
  }
  for (std::size_t c = 0; c < alike.size(); ++c) {
    result.alikes.push_back(alike[c]->fault);
    // A subset of `alikes`: those that stay alike with all five tools, allowed or not.
    if (!told[c]) result.untellable.push_back(alike[c]->fault);
  }
  return result;
}

std::string AlikeWords(const std::optional<TFault>& alike, bool alone) {
  if (alike) return DescribeFault(*alike);
  return alone ? "a sound unit" : "the other faults alone";
}

// Up to three names, then how many more.
std::string AlikeList(const std::vector<std::optional<TFault>>& alikes, bool alone) {
  // Five look-alikes give three names and "2 more", which ListWords joins as "a, b, c and 2 more".
  std::vector<std::string> names;
  for (std::size_t i = 0; i < alikes.size() && i < 3; ++i)
    names.push_back(AlikeWords(alikes[i], alone));
  if (alikes.size() > 3) names.push_back(std::to_string(alikes.size() - 3) + " more");
  return ListWords(names);
}

}  // namespace

// Tests each listed fault in the company it will have: with pick All the rest of the list stays
// in, so `others` holds it; with OneAtRandom the fault is alone and `others` is empty. A fault
// without look-alikes adds nothing to the result.
std::vector<TLookAlikes> CheckFairness(TSolver& solver, const TExercise& exercise) {
  TReader reader(solver, exercise.start);
  std::vector<TLookAlikes> unfair;
  for (std::size_t f = 0; f < exercise.faults.size(); ++f) {
    std::vector<TFault> others;
    if (exercise.pick == TFaultPick::All) {
      others = exercise.faults;
      others.erase(others.begin() + static_cast<std::ptrdiff_t>(f));
    }
    TLookAlikes result = LookAlikes(reader, exercise, exercise.faults[f], others);
    if (!result.alikes.empty()) unfair.push_back(std::move(result));
  }
  return unfair;
}

std::string ToolListWords(const TExercise& exercise) {
  std::vector<std::string> tools;
  for (int t = 0; t < ToolCount; ++t) {
    if (exercise.Allows(static_cast<TTool>(t)))
      tools.push_back(ToolWithArticle(static_cast<TTool>(t)));
  }
  return tools.empty() ? "no tool" : ListWords(tools);
}

std::string FairnessWords(const TExercise& exercise, const TLookAlikes& unfair) {
  const bool alone = exercise.pick == TFaultPick::OneAtRandom || exercise.faults.size() == 1;
  std::string words = "With the controls turned from rest to the start setting, with " +
                      ToolListWords(exercise) + ", " + DescribeFault(unfair.fault) +
                      " cannot be told from " + AlikeList(unfair.alikes, alone);
  std::vector<std::string> advice;
  if (!unfair.wouldTell.empty()) {
    std::vector<std::string> tools;
    for (TTool tool : unfair.wouldTell) tools.push_back(std::string("the ") + ToolName(tool));
    advice.push_back("allow " + ListWords(tools));
  }
  if (!unfair.untellable.empty()) {
    advice.push_back("no tool tells it from " + AlikeList(unfair.untellable, alone) +
                     " there: start the exercise where they differ");
  }
  for (std::size_t i = 0; i < advice.size(); ++i) words += (i == 0 ? ": " : "; ") + advice[i];
  return words + ".";
}

namespace {

// One reading as a number (NaN for "OL"), or nothing where the tool refuses.
std::optional<double> ReadingValue(TSolver& solver, const TReadingPlace& place,
                                   const TBench& bench) {
  switch (place.tool) {
    case TTool::TestLamp:
      return static_cast<double>(TestLamp(solver, bench, place.a, place.lamp));
    case TTool::Voltmeter: return Voltmeter(solver, bench, place.a, place.b).volts;
    case TTool::Ammeter: return ClampAmps(solver, bench, place.wire);
    case TTool::Ohmmeter: {
      const TOhmmeterReading reading = Ohmmeter(solver, bench, place.a, place.b);
      // A refusal is no reading at all and becomes an empty optional, while "OL" is a real reading
      // and becomes NaN, which can differ from a number.
      if (reading.kind == TOhmmeterReading::TKind::Refused) return std::nullopt;
      return reading.kind == TOhmmeterReading::TKind::Open ? NAN : reading.ohms;
    }
    case TTool::DiodeTest: {
      const TDiodeTestReading reading = DiodeTest(solver, bench, place.a, place.b);
      if (reading.kind == TDiodeTestReading::TKind::Refused) return std::nullopt;
      return reading.kind == TDiodeTestReading::TKind::Open ? NAN : reading.volts;
    }
  }
  return std::nullopt;
}

// A reading as the meter in the window shows it (NaN is "OL").
std::string ShownWords(TTool tool, double value) {
  // Rebuilds the reading struct from the bare number so that the meter's own wording can be used.
  // The lamp's number came from its enum, so the casts through int bring the same enum value back.
  switch (tool) {
    case TTool::TestLamp: return LampWords(static_cast<TLampReading>(static_cast<int>(value)));
    case TTool::Voltmeter: return VoltmeterWords({value});
    case TTool::DiodeTest:
      return DiodeTestWords(std::isnan(value) ? TDiodeTestReading{TDiodeTestReading::TKind::Open}
                                              : TDiodeTestReading{TDiodeTestReading::TKind::Volts,
                                                                  value});
    case TTool::Ohmmeter:
      return OhmmeterWords(std::isnan(value)
                               ? TOhmmeterReading{TOhmmeterReading::TKind::Open}
                               : TOhmmeterReading{TOhmmeterReading::TKind::Ohms, value});
    case TTool::Ammeter: return ClampWords(value);
  }
  return {};
}

bool ReadsApart(double a, double b, double least) {
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) != std::isnan(b);
  return std::abs(a - b) >= least;
}

}  // namespace

bool ReadingApart(TSolver& solver, const TReadingPlace& place, const TBench& one,
                  const TBench& other) {
  const std::optional<double> a = ReadingValue(solver, place, one);
  const std::optional<double> b = ReadingValue(solver, place, other);
  // Where the tool refuses on either bench there is nothing to compare, so the place does not
  // count as telling the two apart.
  if (!a || !b) return false;
  return Apart(TReadings{*a}, TReadings{*b}, TReader::Least(place.tool));
}

// Builds a greedy order: the reading that rules out the most suspects still left comes next. That
// gives a short list, though not necessarily the shortest. It is empty when the driver's view
// already leaves no suspect, or when no allowed reading tells any of them apart.
std::vector<TReadingStep> ReadingOrder(TSolver& solver, const TExercise& exercise,
                                       const TFault& fault) {
  TReader reader(solver, exercise.start);
  std::vector<TFault> others;
  if (exercise.pick == TFaultPick::All) {
    for (const TFault& other : exercise.faults) {
      if (!SameFault(other, fault)) others.push_back(other);
    }
  }
  std::vector<TFault> truth = others;
  truth.push_back(fault);
  // The suspects the driver's view leaves: the unit without the fault, and each other single
  // fault in its place.
  std::vector<std::vector<TFault>> suspects{others};
  for (const TFault& suspect : EverySingleFault(fault.ohms)) {
    const bool known = SameFault(suspect, fault) ||
                       std::any_of(others.begin(), others.end(),
                                   [&](const TFault& other) { return SameFault(suspect, other); });
    if (known) continue;
    suspects.push_back(others);
    suspects.back().push_back(suspect);
  }
  const TReadings seen = reader.Seen(truth);
  std::erase_if(suspects, [&](const std::vector<TFault>& faults) {
    return Apart(reader.Seen(faults), seen, 0.5);
  });
  // Every allowed tool's readings, of the truth and of each suspect, read once.
  struct TToolReadings {
    TTool tool;
    std::vector<std::string> places;
    TReadings truth;
    // First index is the suspect, second the place; the place index is shared with `truth` and
    // `places`.
    std::vector<TReadings> suspects;
  };
  std::vector<TToolReadings> tools;
  for (TTool tool : ToolOrder) {
    if (!exercise.Allows(tool)) continue;
    TToolReadings readings{tool, reader.Places(tool), reader.Read(tool, truth), {}};
    for (const std::vector<TFault>& faults : suspects) {
      readings.suspects.push_back(reader.Read(tool, faults));
    }
    tools.push_back(std::move(readings));
  }
  std::vector<bool> left(suspects.size(), true);
  int count = static_cast<int>(suspects.size());
  std::vector<TReadingStep> steps;
  while (count > 0) {
    const TToolReadings* best = nullptr;
    std::size_t bestPlace = 0;
    int bestRuledOut = 0;
    for (const TToolReadings& readings : tools) {
      for (std::size_t place = 0; place < readings.truth.size(); ++place) {
        int ruledOut = 0;
        for (std::size_t s = 0; s < suspects.size(); ++s) {
          ruledOut += left[s] && ReadsApart(readings.suspects[s][place], readings.truth[place],
                                            TReader::Least(readings.tool));
        }
        // Strictly more, so a tie goes to the earlier tool in ToolOrder and then to the earlier
        // place, and a reading that rules out nothing is never chosen.
        if (ruledOut > bestRuledOut) {
          best = &readings;
          bestPlace = place;
          bestRuledOut = ruledOut;
        }
      }
    }
    // No reading tells the remaining suspects from the truth, so the last step, if there is one,
    // keeps a number above 1.
    if (best == nullptr) break;
    for (std::size_t s = 0; s < suspects.size(); ++s) {
      if (left[s] && ReadsApart(best->suspects[s][bestPlace], best->truth[bestPlace],
                                TReader::Least(best->tool))) {
        left[s] = false;
      }
    }
    // At least 1 is taken off in each pass, so the loop ends. With five suspects and a best
    // reading that rules out three, `count` falls to 2 and the step records 3: the two suspects
    // and the true fault.
    count -= bestRuledOut;
    steps.push_back({best->tool, best->places[bestPlace],
                     ShownWords(best->tool, best->truth[bestPlace]), count + 1});
  }
  return steps;
}
