#pragma once
// Seeded mutation of fixture texts for the mutation tests: a few byte flips, insertions of
// bytes the text formats care about, deletions, duplicated spans and cuts. With the same
// generator state it gives the same mutants, so a failure repeats.
#include <random>
#include <string>

namespace salon_test {

std::string mutateText(const std::string& text, std::mt19937& random);

}  // namespace salon_test
