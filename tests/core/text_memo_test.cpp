#include "core/text_memo.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Texts that share long beginnings, differ in one byte or in length, and are empty or
// of another script: what referrers, requests and agents look like to a hash.
std::vector<std::string> texts() {
    std::vector<std::string> out = {"", "-", "a", "ab", "ΟΔΌΣ", "οδός", std::string("a\0b", 3)};
    for (int i = 0; i < 3000; ++i) {
        out.push_back("http://www.example.com/search?q=" + std::to_string(i));
        out.push_back(std::string(static_cast<std::size_t>(i % 40), 'x') + std::to_string(i % 97));
    }
    return out;
}

}  // namespace

// Against a map that forgets everything when it holds the limit: across growth of
// the slots, long runs of probes and the forgetting, every look-up finds what the map
// finds, with the value last put.
TEST(TextMemo, FindsWhatWasPutUntilItForgetsAll) {
    const std::vector<std::string> all = texts();
    for (std::size_t limit : {1u, 7u, 1000u, 5000u}) {
        core::TextMemo<std::size_t> memo(limit);
        std::unordered_map<std::string, std::size_t> model;
        std::mt19937 random(static_cast<unsigned>(limit));
        std::uniform_int_distribution<std::size_t> pick(0, all.size() - 1);
        for (std::size_t step = 0; step < 40000; ++step) {
            const std::string& text = all[pick(random)];
            const auto* found = memo.find(text);
            const auto it = model.find(text);
            ASSERT_EQ(found != nullptr, it != model.end()) << "limit " << limit << ", step " << step << ": " << text;
            if (found) {
                EXPECT_EQ(found->text, text);
                EXPECT_EQ(found->value, it->second);
                continue;
            }
            if (model.size() >= limit) model.clear();
            model.emplace(text, step);
            EXPECT_EQ(memo.put(text, step).value, step);
            ASSERT_EQ(memo.size(), model.size());
        }
    }
}

TEST(TextMemo, ClearForgetsEverything) {
    core::TextMemo<int> memo(100);
    memo.put("a", 1);
    memo.put("", 2);
    memo.clear();
    EXPECT_EQ(memo.size(), 0u);
    EXPECT_EQ(memo.find("a"), nullptr);
    EXPECT_EQ(memo.find(""), nullptr);
    memo.put("a", 3);
    ASSERT_NE(memo.find("a"), nullptr);
    EXPECT_EQ(memo.find("a")->value, 3);
}
