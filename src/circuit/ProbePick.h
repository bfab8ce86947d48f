#pragma once

#include "circuit/Circuit.h"
#include "model/Parts.h"

// Which probe point the pointer picks on the diagram: on a wire, the nearer of its two ends; on
// a part, the point the circuit names on it (a contact, a terminal, a side) whose wire end lies
// nearest the pointer, within PickReach pixels. Each returns an index into TCircuit::Points(),
// or -1 for none.
constexpr int PickReach = 40;

int PointOnWire(const TCircuit& circuit, int wire, int x, int y);
int PointOnPart(const TCircuit& circuit, TPartId part, int x, int y);
