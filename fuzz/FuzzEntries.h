#pragma once

#include <cstddef>
#include <cstdint>

// What the fuzz targets feed their input to. The same functions replay the kept cases in the ordinary test
// run (tests/fuzz), so a case once found stays fixed without a clang build. Each returns normally for any
// input; a fault shows as a crash, a sanitizer report or an abort from a broken invariant.
namespace dabir::fuzz {

// The input as a filter text over a fixed set of columns of every kind: parsed, and when it parses, tested
// against rows of every shape and turned into SQL for each engine.
void filterInput(const std::uint8_t* data, std::size_t size);

// The input as a site folder: parts split at NUL bytes become id.txt, "Server Name.txt" and data/site.ini;
// every reader of the site configuration runs over it, and each connection string it yields is taken
// apart and assembled again.
void configInput(const std::uint8_t* data, std::size_t size);

}  // namespace dabir::fuzz
