// The expression functions the extended filter dialog offers: the seven categories and, in their stored
// order, each function with the template a double-click inserts and a one-sentence help.
#pragma once

#include <vector>

namespace filtercatalogue {

struct Entry {
    const char* category;
    const char* name;
    const char* syntax;
    const char* help;
};

const std::vector<const char*>& categories();
const std::vector<Entry>& functions();

}  // namespace filtercatalogue
