#pragma once
// A realistic demo street at city survey coordinates, built in repeated 40 m sections along a gently
// curving main axis: a roadway in two carriageways on either side of a dividing strip with tram tracks,
// curbs, sidewalks, lawns, fences, houses, manholes, grates, signs, stops, lane markings, curves, labels,
// trees in a group and a calc area. Touching objects share their points. The same arguments give the
// same street, point for point, so its file is the same byte for byte.
#include <cstdint>

namespace ulitsa {

class TStreetStructure;

constexpr int kDemoDefaultPoints = 2000;
// The most points a demo street may be asked for (the street stays within survey coordinates).
constexpr int kDemoMaxPoints = 10000000;

// Length of one section along the axis, in metres.
constexpr double kDemoSectionLength = 40;

// Clears the street and fills it with about `points` points (at least one section); `seed` varies the
// houses, manholes and other details.
void MakeDemoStreet(TStreetStructure& street, int points = kDemoDefaultPoints, uint64_t seed = 1);

}  // namespace ulitsa
