#include "logimport/line_identity.h"

#include <algorithm>
#include <utility>

#include "logimport/logline_store.h"

namespace {

constexpr std::string_view kCutMark = "..";

// The text before and after the first "?" (the query without it; empty when none).
std::pair<std::string_view, std::string_view> addressAndQuery(std::string_view referrer) {
    const size_t at = referrer.find('?');
    if (at == std::string_view::npos) return {referrer, {}};
    return {referrer.substr(0, at), referrer.substr(at + 1)};
}

// Whether `test` holds for a parameter of the query (split at "&"), given it and
// whether it is the last.
template <class Test>
bool anyParameter(std::string_view query, Test test) {
    for (size_t from = 0; from <= query.size();) {
        size_t to = query.find('&', from);
        if (to == std::string_view::npos) to = query.size();
        if (test(query.substr(from, to - from), to == query.size())) return true;
        from = to + 1;
    }
    return false;
}

// Whether the query holds the parameter (name=value) whole, or, where `cut`, one that
// begins with it.
bool queryHolds(std::string_view query, std::string_view parameter, bool cut) {
    return anyParameter(query, [&](std::string_view one, bool) {
        return one == parameter || (cut && one.starts_with(parameter));
    });
}

// Whether a kept referrer with a query has one parameter: it may be the part of a
// longer referrer that kept only the parameter of its term.
bool oneParameter(std::string_view kept) {
    const auto [address, query] = addressAndQuery(kept);
    return address.size() < kept.size() && query.find('&') == std::string_view::npos;
}

}  // namespace

bool LineIdentity::keptCut(std::string_view kept) { return kept.size() >= 240 && kept.ends_with(kCutMark); }

bool LineIdentity::keptFrom(std::string_view kept, std::string_view whole) {
    if (kept == whole) return true;
    const bool cut = keptCut(kept);
    const std::string_view body = cut ? kept.substr(0, kept.size() - kCutMark.size()) : kept;
    const auto [address, query] = addressAndQuery(body);
    // Cut before its query: the address as far as it goes.
    if (address.size() == body.size()) return cut && whole.starts_with(body);
    const std::pair<std::string_view, std::string_view> wholeParts = addressAndQuery(whole);
    if (address != wholeParts.first || wholeParts.first.size() == whole.size()) return false;
    return !anyParameter(query, [&, wholeQuery = wholeParts.second](std::string_view parameter, bool last) {
        return !queryHolds(wholeQuery, parameter, cut && last);
    });
}

bool LineIdentity::sameReferrer(std::string_view whole) const {
    if (!kept_) return !keepsValues_ || whole.empty();
    return keptFrom(*kept_, whole);
}

std::optional<std::int64_t> LineIdentity::hashOfKept() const {
    if (!kept_) return keepsValues_ ? std::optional(STTA_ReferrerHash("")) : std::nullopt;
    if (keptCut(*kept_) || oneParameter(*kept_)) return std::nullopt;
    return STTA_ReferrerHash(*kept_);
}

std::string_view LineIdentity::termUnmarked(std::string_view term) {
    return term.ends_with(kCutMark) ? term.substr(0, term.size() - kCutMark.size()) : term;
}

std::string LineIdentity::termOfOldVisit(std::optional<std::string_view> raw, std::string_view standardised) {
    const std::string_view term = raw && !(keptCut(*raw) && !keptCut(standardised)) ? *raw : standardised;
    return std::string(termUnmarked(term));
}
