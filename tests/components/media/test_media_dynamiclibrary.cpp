// Libraries loaded on first use: a missing library or function is an error
// that names it, and what is found is the library's own function.
#include "dynamiclibrary.h"

#include <sndfile.h>

#include <gtest/gtest.h>
#include <cstring>

using tambrel::media::DynamicLibrary;

namespace {

TEST(DynamicLibrary, AMissingLibraryIsAnErrorNamingIt) {
    DynamicLibrary library("tambrel-no-such-library", 3);
    const char* (*version)() = nullptr;
    library.resolve(version, "sf_version_string");
    EXPECT_EQ(version, nullptr);
    EXPECT_TRUE(library.error().contains("tambrel-no-such-library"))
        << library.error().toStdString();
}

TEST(DynamicLibrary, AMissingFunctionIsAnErrorNamingItAndTheLibrary) {
    DynamicLibrary library("sndfile", 1);
    decltype(&sf_version_string) version = nullptr;
    int (*missing)() = nullptr;
    library.resolve(version, "sf_version_string");
    EXPECT_TRUE(library.error().isEmpty()) << library.error().toStdString();
    library.resolve(missing, "sf_tambrel_no_such_function");
    EXPECT_EQ(missing, nullptr);
    EXPECT_TRUE(library.error().contains("sf_tambrel_no_such_function"));
    EXPECT_TRUE(library.error().contains("sndfile"));
    // The function found is the one this program links against.
    ASSERT_NE(version, nullptr);
    EXPECT_STREQ(version(), sf_version_string());
}

}  // namespace
