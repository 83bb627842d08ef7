// Small helpers shared by the library tests: building libraries from inline text.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/library/library_list.h"
#include "runtime/library/library_loader.h"

namespace vr::library::test {

// Wraps entry objects into a library document.
inline std::string doc(const std::string& entries)
{
    return R"({"format":"vrelmont-library","version":1,"entries":[)" + entries + "]}";
}

// A list of libraries parsed from (name, entries) pairs; a parse failure fails the test.
inline LibraryList listOf(const std::vector<std::pair<std::string, std::string>>& libs)
{
    std::vector<LibraryPtr> out;
    for (const auto& [name, entries] : libs) {
        auto lib = LibraryLoader::parse(doc(entries), name);
        EXPECT_TRUE(lib.ok()) << lib.error().text();
        if (lib.ok()) out.push_back(lib.value());
    }
    return LibraryList(std::move(out));
}

}  // namespace vr::library::test
