#include <gtest/gtest.h>

#include "scenario.hpp"
