// Names of parameterised test cases. Every row of a case table carries a label, and the
// label is both the case's name in gtest's listing (which ctest takes its test names from)
// and what a failing case prints as its parameter. Without it gtest prints a row as its
// raw bytes, pointers included: the ctest name then changed from one listing to the next,
// so a failing case could not be named again, and the log was unreadable.
// scripts/check-test-names.sh keeps it so.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace vant {
// The case tables live in the test files' unnamed namespace; declared there, the printer
// is found by argument-dependent lookup for every row type that has a label.
namespace {

template <class Case>
concept LabelledCase = requires(const Case& c) { std::string(c.label); };

template <LabelledCase Case>
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.label;
}

// The name generator of INSTANTIATE_TEST_SUITE_P for a table of labelled rows.
struct CaseLabel {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return std::string(info.param.label);
  }
};

}  // namespace
}  // namespace vant
