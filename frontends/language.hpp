// The language a program on this system asks for, from its environment: any
// front end's main() passes the result to its Machine (and to its own words).
#pragma once

#include <cstdlib>
#include <string_view>

#include "console/catalogue.hpp"

namespace ruhalo {

inline const Catalogue* catalogueFromEnvironment()
{
    const auto variable = [](const char* name) {
        const char* value = std::getenv(name);
        return value ? std::string_view{value} : std::string_view{};
    };
    return chooseCatalogue(variable("LANGUAGE"), variable("LC_ALL"), variable("LC_MESSAGES"),
                           variable("LANG"));
}

}  // namespace ruhalo
