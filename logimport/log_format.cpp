/*
 * Compiles named log formats into rows of pieces and splits log lines with them.
 * STTA_LogFmtDefLoad reads a format's item list from the log format file, and
 * STTA_LogFmtDefCompile turns each item after the first into one row. Each piece pairs a separator
 * with the field token that follows it; a separator that holds a wildcard becomes a composite
 * matched elsewhere. STTA_LogLineSplit tries the rows in order and keeps the first one that
 * matches the line and, when asked, dates it. The rest handles the format file itself and the
 * "file [LogFormat: name]" entries.
 */
#include "logimport/log_format.h"

#include <algorithm>
#include <cstring>

#include "core/delimited_lists.h"
#include "core/ini_store.h"
#include "core/program_paths.h"
#include "core/text.h"
#include "core/user_interface.h"
#include "logimport/line_timestamp.h"
#include "platform/profile/profile.h"

namespace {

// A wildcard code as it is written in a separator, and the kind of composite part it becomes.
struct Wildcard { const char* text; CompositePart::Kind kind; };
// Tested in this order where a separator may hold one.
const Wildcard kWildcards[] = {{"%w", CompositePart::Blanks},
                               {"%W", CompositePart::OptionalBlanks},
                               {"\\n", CompositePart::LineBreaks}};

// Escape and replacement, applied in this order to every occurrence.
const std::pair<const char*, const char*> kEscapes[] = {{"%%", "%"}, {"\\t", "\t"}, {"\\\\", "\\"}};

void replaceAll(std::string& s, std::string_view from, std::string_view to) {
    // The search resumes after the inserted text, so a replacement is never rescanned: with "\\\\"
    // as the code, "\\\\\\\\" (four backslashes) becomes two, not one.
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

// Splits a separator into literal runs and wildcards; empty when it holds no wildcard.
CompositeSeparator compositeOf(const std::string& sep) {
    CompositeSeparator parts;
    bool any = false;
    std::string literal;
    // Each position is tried against the wildcard codes in table order; any other character joins
    // the current literal run. For example "]%w\"" gives Literal "]", Blanks, Literal "\"".
    for (size_t i = 0; i < sep.size();) {
        const Wildcard* hit = nullptr;
        for (const auto& w : kWildcards)
            if (sep.compare(i, std::char_traits<char>::length(w.text), w.text) == 0) { hit = &w; break; }
        if (!hit) { literal += sep[i++]; continue; }
        if (!literal.empty()) parts.push_back({CompositePart::Literal, std::move(literal)});
        literal.clear();
        parts.push_back({hit->kind, hit->text});
        i += std::char_traits<char>::length(hit->text);
        any = true;
    }
    // With no wildcard the literal collected so far is dropped, and the caller keeps the separator
    // as plain text.
    if (!any) return {};
    if (!literal.empty()) parts.push_back({CompositePart::Literal, std::move(literal)});
    return parts;
}

// Only spaces count as blank, so a line of tabs is not blank; an empty line is.
bool blankLine(std::string_view line) { return line.find_first_not_of(' ') == std::string_view::npos; }

size_t endWithoutBreaks(std::string_view line) {
    // The length without trailing CR and LF characters: "abc\r\n" gives 3.
    size_t end = line.size();
    while (end > 0 && (line[end - 1] == '\r' || line[end - 1] == '\n')) --end;
    return end;
}

// A literal separator after a quoted field ends it only at a quote no backslash escapes;
// a single blank after an unquoted user agent marks one written with "+" for blanks.
void markFieldEnds(std::vector<LogFmtPiece>& cells) {
    // Piece j's separator ends the field named by piece j-1. closingQuote is the quote's offset
    // within that separator, and npos when there is none, which selects the plain search.
    // Composite separators get neither mark.
    for (size_t j = 1; j < cells.size(); ++j) {
        LogFmtPiece& field = cells[j - 1];
        if (cells[j].composite) continue;
        if (field.quoted) cells[j].closingQuote = cells[j].sep.find('"');
        else field.plusForBlank = STTA_LogFieldIsUserAgent(field.token) && cells[j].sep == " ";
    }
}

// The separator's next place at or after pos. Most separators are one character and
// most fields short (an address, a part of the date, a status): a plain scan finds
// their end before a call to memchr would have started. Every line passes here per field.
inline size_t findSeparator(std::string_view line, const std::string& sep, size_t pos) {
    // A separator longer or shorter than one character uses string search. An empty one is found
    // at pos itself.
    if (sep.size() != 1) return line.find(sep, pos);
    const char c = sep[0];
    const size_t near = std::min(line.size(), pos + 16);
    for (size_t i = pos; i < near; ++i)
        if (line[i] == c) return i;
    // The first 16 bytes held no match; memchr scans the rest.
    if (near >= line.size()) return std::string_view::npos;
    const void* at = std::memchr(line.data() + near, c, line.size() - near);
    return at ? size_t(static_cast<const char*>(at) - line.data()) : std::string_view::npos;
}

// The separator's next place at or after pos where its quote is not escaped, that is
// not preceded by an odd run of backslashes inside the field.
size_t findClosingSeparator(std::string_view line, const LogFmtPiece& p, size_t pos) {
    for (size_t at = findSeparator(line, p.sep, pos); at != std::string_view::npos;
         at = findSeparator(line, p.sep, at + 1)) {
        // quote is the quote's place in the line. The backslashes before it are counted only back
        // to pos, the field's start. For a field a\" then the separator "␠, the first hit has one
        // backslash and is skipped; "\\\"" has two and closes.
        size_t quote = at + p.closingQuote, slashes = 0;
        while (quote - slashes > pos && line[quote - slashes - 1] == '\\') ++slashes;
        if (slashes % 2 == 0) return at;
    }
    return std::string_view::npos;
}

}  // namespace

// The wildcard codes first, then the escape codes, each in table order.
std::vector<std::string> LogFmtSeparatorCodes() {
    std::vector<std::string> codes;
    for (const auto& w : kWildcards) codes.push_back(w.text);
    for (const auto& e : kEscapes) codes.push_back(e.first);
    return codes;
}

// "" for any field number without a caption.
std::string LogFmtFieldCaption(int fieldNo) {
    switch (fieldNo) {
    case kFldIpAddress: return "IP Address";
    case kFldFileName: return "File Name";
    case kFldQuery: return "Query string";
    case kFldUserAgent: return "User Agent string";
    case kFldUserAgent2: return "User Agent2 string";
    case kFldReferrer: return "Referrer string";
    case kFldUser: return "User No";
    case kFldVirtualHost: return "Virtual Host";
    case kFldMicroseconds: return "Processing Time / microS.";
    case kFldStatus: return "HTTP Status";
    case kFldStatusWords: return "HTTP code words";
    default: return "";
    }
}

// Escapes are replaced before the wildcard scan, so an escape's result can form a wildcard code.
// Rows and cells grow as needed; piece is advanced past the stored cell.
void STTA_LogFmtPieceStore(long row, long& piece, const std::string& separator, long token,
                           LogFmtCompiled& compiled) {
    LogFmtPiece p;
    p.sep = separator;
    for (const auto& [from, to] : kEscapes) replaceAll(p.sep, from, to);
    p.token = token;
    if (CompositeSeparator parts = compositeOf(p.sep); !parts.empty()) {
        p.composite = true;
        p.compositeNo = STTA_CompositeAdd(compiled.composites, parts);
        // For a composite, sep holds only a marker; the split matches by compositeNo.
        p.sep = "%%" + std::to_string(p.compositeNo);
    }
    if (compiled.rows.size() <= size_t(row)) compiled.rows.resize(size_t(row) + 1);
    auto& cells = compiled.rows[size_t(row)];
    if (cells.size() <= size_t(piece)) cells.resize(size_t(piece) + 1);
    cells[size_t(piece)] = std::move(p);
    ++piece;
}

void STTA_LogFmtCompile(const std::string& format, long row, LogFmtCompiled& compiled) {
    size_t pos = 0;
    long piece = 0;
    long lastToken = -1;
    bool warned = false;
    bool inQuotes = false;  // an odd number of quotes stands before the current field
    auto& cells = [&]() -> std::vector<LogFmtPiece>& {
        if (compiled.rows.size() <= size_t(row)) compiled.rows.resize(size_t(row) + 1);
        return compiled.rows[size_t(row)];
    }();
    for (;;) {
        // The earliest token after pos wins. When two tokens start at the same place, the
        // lower-numbered one wins, because the test is strict.
        size_t best = std::string::npos;
        long token = -1;
        for (long k = 1; k <= kLogFmtTokenCount; ++k) {
            size_t at = format.find(LogFmtTokens[size_t(k)], pos);
            if (at < best) { best = at; token = k; }
        }
        // With no token left, the rest becomes the last separator. An empty final piece then ends
        // the row. Its empty separator is found at the current place, so text after the last
        // separator is ignored.
        if (token < 0) {
            std::string rest = format.substr(pos);
            STTA_LogFmtPieceStore(row, piece, rest, -1, compiled);
            // A line ending in a field gives that field the rest of the log line.
            cells[size_t(piece - 1)].toLineEnd = rest.empty() && lastToken > 0;
            STTA_LogFmtPieceStore(row, piece, "", -1, compiled);
            markFieldEnds(cells);
            return;
        }
        // Two adjacent tokens: the user is warned once per compile, and a single space is taken as
        // their separator. A token at the very start instead gets an empty separator, found at
        // place 0.
        if (best == pos && pos > 0) {
            if (!warned) {
                core::ui().info("Error in format specification >>" + format +
                                    "<< - no seperation space or other characters after " +
                                    std::string(LogFmtTokens[size_t(token)]) + gCR +
                                    "Processing will assume-look for a space at this point.",
                                "");
                warned = true;
            }
            STTA_LogFmtPieceStore(row, piece, " ", token, compiled);
        } else {
            const std::string sep = format.substr(pos, best - pos);
            // An odd count of quotes toggles the state. In "\"%r\" %s" the separator "\"" opens it
            // for %r, and "\" " closes it before %s.
            inQuotes ^= std::count(sep.begin(), sep.end(), '"') % 2 == 1;
            STTA_LogFmtPieceStore(row, piece, sep, token, compiled);
        }
        cells[size_t(piece - 1)].quoted = inQuotes;
        lastToken = token;
        // The next search starts past the token's text.
        pos = best + LogFmtTokens[size_t(token)].size();
    }
}

void STTA_LogFmtDefCompile(const std::vector<std::string>& items, LogFmtCompiled& compiled) {
    // Item 0 is never compiled, so row 0 stays empty and the split starts at row 1. A list with
    // one item therefore yields no usable row.
    compiled.rows.assign(std::max<size_t>(items.size(), 1), {});
    for (size_t f = 1; f < items.size(); ++f) STTA_LogFmtCompile(items[f], long(f), compiled);
}

namespace logimport {

// "" when the format file can be read.
std::string formatFileProblem() {
    const std::string why = profile::iniFileProblem(gIniLogFmts);
    return why.empty() ? why : "The log format file " + gIniLogFmts + " cannot be read: " + why;
}

bool formatFileWritable() {
    const profile::FileCheck check = profile::checkFile(gIniLogFmts);
    // A missing or blank file can be written from scratch; an existing one only when it reads
    // without problem.
    return !check.exists || check.blank || formatFileProblem().empty();
}

}  // namespace logimport

std::string STTA_LogFmtDefault() {
    // The last-values file's default wins when it is not blank; otherwise the format file's
    // default is used.
    const std::string site = INI_Get("Main", "LFmtDflt", gIniLastVals, kIniMissingEmpty);
    if (!core::trimBlanks(site).empty()) return site;
    return INI_Get("Main", "LFmtDflt", gIniLogFmts, kIniMissingEmpty);
}

void STTA_LogFmtDefLoad(const std::string& name, LogFmtCompiled& compiled) {
    std::string list = INI_Get(name, "DefsCDS", gIniLogFmts, kIniMissingEmpty);
    std::vector<std::string> items;
    // An undefined name gives an empty list, and so a single empty row.
    if (!list.empty()) {
        core::StrArray parts;
        CHUNKS_Split(list, parts, 0);
        for (long i = parts.lbound(); i <= parts.ubound(); ++i) items.push_back(parts[i]);
    }
    STTA_LogFmtDefCompile(items, compiled);
}

std::string STTA_LogFmtDefProblem(const std::string& name, const LogFmtCompiled& compiled) {
    // More than one row means at least one format row was compiled.
    if (compiled.rows.size() > 1) return {};
    if (const std::string problem = logimport::formatFileProblem(); !problem.empty())
        return problem + gCRCR +
               "No log format is defined, so no log file can be read. Put back a copy of the file from a backup.";
    return "The log format \"" + name + "\" is not defined in the log format file " + gIniLogFmts + "." + gCRCR +
           "Choose another format for the log file, or define this one with File > Define Log Formats.";
}

bool STTA_LogLineSplit(std::string_view line, const LogFmtCompiled& compiled, LogFields& fields,
                       LineWhen* when) {
    if (blankLine(line)) return false;
    bool pastLastStorable = false;
    const auto& composites = compiled.composites;
    // Each field is stored as soon as its end is found: a row that does not match
    // leaves the fields to the next row, which clears them.
    for (size_t f = 1; f < compiled.rows.size(); ++f) {
        const auto& row = compiled.rows[f];
        // Every field is cleared, so nothing carries over from a row that failed partway.
        for (auto& field : fields) field.clear();
        size_t pos = 0;
        bool matched = true;
        // Taken once: the compiler cannot know that storing a field leaves the row as it is.
        const LogFmtPiece* const piece = row.data();
        const size_t pieces = row.size();
        for (size_t j = 0; j < pieces; ++j) {
            const LogFmtPiece& p = piece[j];
            size_t at = 0, length = 0;
            if (p.composite) {
                // A composite separator sets both its place and its length.
                matched = logfmt::matchComposite(composites[size_t(p.compositeNo)], line, pos, at, length);
            } else if (p.toLineEnd) {
                // max keeps at from falling before pos when the line ends in breaks inside the
                // field.
                at = std::max(pos, endWithoutBreaks(line));
            } else {
                at = p.closingQuote == std::string::npos ? findSeparator(line, p.sep, pos)
                                                           : findClosingSeparator(line, p, pos);
                matched = at != std::string_view::npos;
                length = p.sep.size();
            }
            if (!matched) break;
            // The text from pos to at belongs to the previous piece's field. The first piece's
            // separator names no field, so any text before it is skipped.
            if (const LogFmtPiece* field = j > 0 ? &piece[j - 1] : nullptr; field && field->token > 0) {
                std::string& text = fields[size_t(field->token)];
                text.clear();  // a field the format names twice keeps its last
                text.append(line.data() + pos, at - pos);  // cheaper than assign: no overlap to check
                // Unescaping applies only to quoted fields that contain a backslash.
                if (field->quoted && text.find('\\') != std::string::npos) STTA_QuotedFieldUnescape(text);
                if (field->plusForBlank) std::replace(text.begin(), text.end(), '+', ' ');
            }
            pos = at + length;
        }
        if (!matched) continue;
        if (when) {
            *when = {};
            // A row whose fields hold data but whose date and time do not hold is refused, and the
            // next row is tried. A row with no data fields is accepted undated.
            if (STTA_LogFieldsHoldData(fields) && !STTA_LineDateTimeHold(fields, *when)) {
                pastLastStorable = pastLastStorable || when->pastLastStorable;
                continue;
            }
        }
        return true;
    }
    // When no row fits, `when` keeps only whether a refusal was for being past the last storable
    // moment.
    if (when) *when = LineWhen{.pastLastStorable = pastLastStorable};
    return false;
}

void STTA_QuotedFieldUnescape(std::string& text) {
    size_t out = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\' && i + 1 < text.size()) {
            const char next = text[i + 1];
            if (next == '"' || next == '\\') {
                c = next;
                i += 1;
            } else if (next == 'x' && i + 3 < text.size() && text[i + 2] == '2' && text[i + 3] == '2') {
                c = '"';
                i += 3;
            } else if (next == 'x' && i + 3 < text.size() && text[i + 2] == '5' && (text[i + 3] | 0x20) == 'c') {
                i += 3;
            }
        }
        text[out++] = c;
    }
    text.resize(out);
}

bool STTA_AgentReadFromPluses(std::string_view written, std::string_view read) {
    // The two match only when they have the same length and every difference is a '+' written and
    // read as a blank. "Mozilla/5.0+(X11)" against "Mozilla/5.0 (X11)" gives true.
    if (written.size() != read.size()) return false;
    for (std::size_t i = 0; i < written.size(); ++i)
        if (written[i] != read[i] && !(written[i] == '+' && read[i] == ' ')) return false;
    return true;
}

bool STTA_LogFieldsHoldData(const LogFields& fields) {
    // Fields 1 to kFldSecond and those from 2 * kFldSecond + 1 onward count as data; those in
    // between do not.
    constexpr size_t kLastMeaningful = kFldSecond, kFirstSpare = 2 * kFldSecond + 1;
    for (size_t i = 1; i < fields.size(); ++i)
        if ((i <= kLastMeaningful || i >= kFirstSpare) && !fields[i].empty()) return true;
    return false;
}

void STTA_LogFileEntrySplit(const std::string& joined, std::string& fileSpec, std::string& defName) {
    static const std::string marker = " [LogFormat: ";
    core::StrArray items;
    CHUNKS_SplitEx(joined, "|", kChunksNoExclusion, items, 1);
    // Only a single "|" item is taken as the entry; otherwise the joined text is used as it
    // stands.
    const std::string& entry = items.ubound() == 1 ? items[1] : joined;
    size_t at = entry.find(marker);
    if (at == std::string::npos) {
        fileSpec = entry;
        defName.clear();
        return;
    }
    fileSpec = entry.substr(0, at);
    std::string rest = entry.substr(at + marker.size());
    size_t close = rest.rfind(']');
    // The name runs up to the last ']'. Without one it takes the whole rest.
    defName = close == std::string::npos ? rest : rest.substr(0, close);
}

std::string STTA_LogFileEntryJoin(const std::string& fileSpec, const std::string& defName) {
    std::string entry = defName.empty() ? fileSpec : fileSpec + " [LogFormat: " + defName + "]";
    // Text without '|' is returned as it is. Otherwise it is joined as one item, so that the
    // split's single-item case restores it whole.
    if (entry.find('|') == std::string::npos) return entry;
    core::StrArray items;
    items.redim(1, 1);
    items.set(1, entry);
    return CHUNKS_JoinEx(items, "|", kChunksNoExclusion, 1, false);
}
