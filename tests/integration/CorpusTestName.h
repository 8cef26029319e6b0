// Names for tests run once per corpus file: the file's path below the
// corpus, without its extension, with every other character an underscore.
#ifndef QUORLAN_TESTS_INTEGRATION_CORPUSTESTNAME_H
#define QUORLAN_TESTS_INTEGRATION_CORPUSTESTNAME_H

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>

#include "tests/support/TestFiles.h"

namespace quorlan::testing {

inline std::string CorpusTestName(const ::testing::TestParamInfo<std::string>& info) {
    std::string name = std::filesystem::relative(info.param, CorpusPath("")).replace_extension().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

}  // namespace quorlan::testing

#endif
