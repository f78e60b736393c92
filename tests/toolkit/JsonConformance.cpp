// JSONTestSuite over Parse: every y_ file parses, every n_ file fails, no i_ file crashes or
// hangs. Each file is first turned from UTF-8 into GBK by ConvertCharset, as a service answer
// is ("?" for what GBK lacks), every byte kept.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/runtime/TextServices.h"
#include "toolkit/Charset.h"
#include "toolkit/JsonDocument.h"

namespace {

namespace fs = std::filesystem;

Bytes ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

struct Outcome {
    bool parsed;  // no error reported (the root may still be null)
    bool rootNotNull;
};

Outcome ParseFile(const fs::path& file) {
    JsonDocument doc;
    ScriptErrorInfo info;
    const bool result = doc.Parse(BytesToText(ConvertCharset(ReadFile(file))), true, &info);
    return Outcome{info.number == 0, result};
}

std::vector<fs::path> FilesStartingWith(char prefix) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(QA_JSON_TEST_SUITE_DIR)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_regular_file() && name.size() > 2 && name[0] == prefix && name[1] == '_') {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

class JsonConformance : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!fs::is_directory(QA_JSON_TEST_SUITE_DIR)) {
            GTEST_SKIP() << "JSONTestSuite folder not found: " << QA_JSON_TEST_SUITE_DIR
                         << " (set QA_JSON_TEST_SUITE_DIR)";
        }
    }
};

TEST_F(JsonConformance, EveryAcceptFileParses) {
    const auto files = FilesStartingWith('y');
    EXPECT_GT(files.size(), 90u);
    for (const fs::path& file : files) {
        const Outcome outcome = ParseFile(file);
        EXPECT_TRUE(outcome.parsed) << file.filename();
        // Only the literal null gives a null root after success.
        if (outcome.parsed && !outcome.rootNotNull) {
            EXPECT_EQ(file.filename(), "y_structure_lonely_null.json");
        }
    }
}

TEST_F(JsonConformance, EveryRejectFileFails) {
    const auto files = FilesStartingWith('n');
    EXPECT_GT(files.size(), 180u);
    for (const fs::path& file : files) {
        const Outcome outcome = ParseFile(file);
        EXPECT_FALSE(outcome.parsed) << file.filename();
        EXPECT_FALSE(outcome.rootNotNull) << file.filename();
    }
}

TEST_F(JsonConformance, ImplementationDefinedFilesFinish) {
    const auto files = FilesStartingWith('i');
    EXPECT_GT(files.size(), 30u);
    for (const fs::path& file : files) {
        SCOPED_TRACE(file.filename().string());
        const Outcome outcome = ParseFile(file);
        // Whatever the verdict, it is told consistently.
        if (!outcome.parsed) {
            EXPECT_FALSE(outcome.rootNotNull);
        }
    }
}

}  // namespace
