#include "text/chain_search.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <optional>
#include <string>

#include "text/ascii.h"
#include "text/regex_code.h"

namespace mirebay {

namespace {

constexpr std::size_t npos = std::string_view::npos;

enum class TokenKind { Literal, DigitGroup, Span, Open, Close, OptionalClose };

struct Token {
  TokenKind kind;
  std::string_view text;  // the source text, for literals and digit groups
  bool isDigit = false;   // a literal 0-9
  bool isLineBreak = false;
};

bool isAsciiPunctuation(char c) {
  return (c >= '!' && c <= '/') || (c >= ':' && c <= '@') || (c >= '[' && c <= '`') ||
         (c >= '{' && c <= '~');
}

bool isQuantifier(char c) {
  return c == '*' || c == '+' || c == '?' || c == '{';
}

std::size_t sequenceLength(unsigned char lead) {
  return lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

// The tokens of a pattern in the chain shape, or nothing for any other construct.
std::optional<std::vector<Token>> tokenize(std::string_view source) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  auto followedByQuantifier = [&](std::size_t next) {
    return next < source.size() && isQuantifier(source[next]);
  };
  while (i < source.size()) {
    const char c = source[i];
    if (source.substr(i, 3) == ".*?") {
      if (followedByQuantifier(i + 3)) return std::nullopt;
      tokens.push_back({TokenKind::Span, {}});
      i += 3;
    } else if (source.substr(i, 5) == "(\\d+)") {
      if (followedByQuantifier(i + 5)) return std::nullopt;
      tokens.push_back({TokenKind::DigitGroup, source.substr(i, 5)});
      i += 5;
    } else if (c == '(') {
      if (i + 1 < source.size() && (source[i + 1] == '?' || source[i + 1] == '*'))
        return std::nullopt;
      tokens.push_back({TokenKind::Open, {}});
      ++i;
    } else if (c == ')') {
      if (i + 1 < source.size() && source[i + 1] == '?') {
        if (followedByQuantifier(i + 2)) return std::nullopt;
        tokens.push_back({TokenKind::OptionalClose, {}});
        i += 2;
      } else {
        if (followedByQuantifier(i + 1)) return std::nullopt;
        tokens.push_back({TokenKind::Close, {}});
        ++i;
      }
    } else if (c == '\\') {
      if (i + 1 >= source.size() || followedByQuantifier(i + 2)) return std::nullopt;
      const char escaped = source[i + 1];
      if (escaped == 'n') {
        tokens.push_back({TokenKind::Literal, source.substr(i, 2), false, true});
      } else if (isAsciiPunctuation(escaped)) {
        tokens.push_back({TokenKind::Literal, source.substr(i, 2)});
      } else {
        return std::nullopt;
      }
      i += 2;
    } else if (std::string_view(".*+?[]{}|^$").find(c) != std::string_view::npos) {
      return std::nullopt;
    } else {
      const std::size_t length = sequenceLength(static_cast<unsigned char>(c));
      if (i + length > source.size() || followedByQuantifier(i + length)) return std::nullopt;
      const std::string_view character = source.substr(i, length);
      const bool lineBreak = (c >= '\n' && c <= '\r') || character == "\xC2\x85" ||
                             character == "\xE2\x80\xA8" || character == "\xE2\x80\xA9";
      tokens.push_back({TokenKind::Literal, character, c >= '0' && c <= '9', lineBreak});
      i += length;
    }
  }
  return tokens;
}

bool isLineBreakAt(std::string_view text, std::size_t at) {
  const auto byte = static_cast<unsigned char>(text[at]);
  if (byte >= '\n' && byte <= '\r') return true;
  if (byte == 0xC2) return text.substr(at, 2) == "\xC2\x85";
  if (byte == 0xE2)
    return text.substr(at, 3) == "\xE2\x80\xA8" || text.substr(at, 3) == "\xE2\x80\xA9";
  return false;
}

// The first character in [from, to) that "." does not match without dot-all, or npos.
std::size_t findLineBreak(std::string_view text, std::size_t from, std::size_t to = npos) {
  for (std::size_t at = from; at < std::min(to, text.size()); ++at)
    if (isLineBreakAt(text, at)) return at;
  return npos;
}

std::size_t afterCharacter(std::string_view text, std::size_t at) {
  return std::min(at + sequenceLength(static_cast<unsigned char>(text[at])), text.size());
}

}  // namespace

// A run of literals and "(\d+)" groups, matched as one regular expression.
struct ChainSearch::Piece {
  std::unique_ptr<RegexCode> code;
  bool holdsLineBreak = false;
  int firstGroup = 0;  // the pattern's number of the piece's group 1
  int groups = 0;
  // The ASCII text every match begins with (up to the first group, other character, k or s),
  // compared without ASCII case when caseless. Without the JIT, occurrences are found by
  // searching for it and matching the piece there: the interpreter's own search for a caseless
  // first letter looks for each case apart through the rest of the text at every call, which
  // made many searches over one long text quadratic.
  std::string lead;
  bool caseless = false;
};

struct ChainSearch::Node {
  enum Kind { Piece, Span, Open, Close, OptionalStart, OptionalEnd, End } kind;
  int group = 0;          // Open, Close, OptionalStart, OptionalEnd
  std::size_t piece = 0;  // Piece
  std::size_t target =
      0;  // Span: the piece node it searches for; OptionalStart: node after the group
  bool spanFollows = false;  // Span: what follows its piece node begins with a span
};

ChainSearch::ChainSearch() = default;
ChainSearch::~ChainSearch() = default;

std::unique_ptr<ChainSearch> ChainSearch::parse(std::string_view source,
                                                std::uint32_t compileOptions, bool jit) {
  const std::optional<std::vector<Token>> tokens = tokenize(source);
  if (!tokens || tokens->empty()) return nullptr;
  const std::vector<Token>& list = *tokens;
  // A match starts with a literal that is no line break, so searching for the first piece starts
  // matches exactly where the whole pattern would.
  if (list.front().kind != TokenKind::Literal || list.front().isLineBreak) return nullptr;

  std::unique_ptr<ChainSearch> chain(new ChainSearch());
  chain->m_dotAll = (compileOptions & PCRE2_DOTALL) != 0;
  std::vector<Node>& nodes = chain->m_nodes;
  const bool caseless = (compileOptions & PCRE2_CASELESS) != 0;
  std::string pieceSource;
  std::string pieceLead;
  bool pieceLeadOpen = true;
  bool pieceHoldsLineBreak = false;
  int pieceFirstGroup = 0;
  int pieceGroups = 0;
  // False when a piece does not compile on its own; the pattern is then searched as a whole.
  auto flushPiece = [&] {
    if (pieceSource.empty()) return true;
    auto piece = std::make_unique<Piece>();
    piece->code = std::make_unique<RegexCode>(pieceSource, compileOptions, jit);
    if (!piece->code->compileError().empty()) return false;
    piece->holdsLineBreak = pieceHoldsLineBreak;
    piece->firstGroup = pieceFirstGroup;
    piece->groups = pieceGroups;
    piece->lead = std::move(pieceLead);
    piece->caseless = caseless;
    nodes.push_back({Node::Piece, 0, chain->m_pieces.size()});
    chain->m_pieces.push_back(std::move(piece));
    pieceSource.clear();
    pieceLead.clear();
    pieceLeadOpen = true;
    pieceHoldsLineBreak = false;
    pieceGroups = 0;
    return true;
  };

  struct OpenGroup {
    int number;
    std::size_t node;
    bool hasSpan;
  };
  std::vector<OpenGroup> openGroups;
  int groupCount = 0;
  bool hasSpan = false;
  for (std::size_t t = 0; t < list.size(); ++t) {
    const Token& token = list[t];
    switch (token.kind) {
      case TokenKind::Literal: {
        const char c = token.text.size() == 2 && token.text[0] == '\\'
                           ? (token.isLineBreak ? '\n' : token.text[1])
                           : token.text[0];
        const char folded = foldAscii(c);
        pieceLeadOpen = pieceLeadOpen && token.text.size() <= 2 &&
                        static_cast<unsigned char>(c) < 0x80 &&
                        !(caseless && (folded == 'k' || folded == 's'));
        if (pieceLeadOpen) pieceLead.push_back(caseless ? folded : c);
        pieceSource.append(token.text);
        pieceHoldsLineBreak = pieceHoldsLineBreak || token.isLineBreak;
        break;
      }
      case TokenKind::DigitGroup:
        pieceLeadOpen = false;
        // Followed by a literal that is no digit, "\d+" can end in one place only.
        if (t + 1 >= list.size() || list[t + 1].kind != TokenKind::Literal || list[t + 1].isDigit)
          return nullptr;
        if (pieceGroups == 0) pieceFirstGroup = groupCount + 1;
        ++groupCount;
        ++pieceGroups;
        pieceSource.append(token.text);
        break;
      case TokenKind::Span:
        if (!flushPiece()) return nullptr;
        nodes.push_back({Node::Span});
        hasSpan = true;
        for (OpenGroup& group : openGroups) group.hasSpan = true;
        break;
      case TokenKind::Open:
        if (!flushPiece()) return nullptr;
        openGroups.push_back({++groupCount, nodes.size(), false});
        nodes.push_back({Node::Open, groupCount});
        break;
      case TokenKind::Close:
      case TokenKind::OptionalClose: {
        if (!flushPiece()) return nullptr;
        if (openGroups.empty() || !openGroups.back().hasSpan) return nullptr;
        const OpenGroup group = openGroups.back();
        openGroups.pop_back();
        if (token.kind == TokenKind::Close) {
          nodes.push_back({Node::Close, group.number});
          break;
        }
        // An optional group holds pieces and spans only, and is not inside another group.
        if (!openGroups.empty()) return nullptr;
        for (std::size_t n = group.node + 1; n < nodes.size(); ++n)
          if (nodes[n].kind != Node::Piece && nodes[n].kind != Node::Span) return nullptr;
        if (group.node + 1 >= nodes.size() || nodes[group.node + 1].kind != Node::Piece)
          return nullptr;
        nodes[group.node].kind = Node::OptionalStart;
        nodes.push_back({Node::OptionalEnd, group.number});
        nodes[group.node].target = nodes.size();
        break;
      }
    }
  }
  if (!flushPiece()) return nullptr;
  if (!openGroups.empty() || !hasSpan) return nullptr;
  nodes.push_back({Node::End});
  chain->m_groups = groupCount;

  auto skipMarkers = [&](std::size_t n, bool throughOptionalEnd) {
    while (nodes[n].kind == Node::Open || nodes[n].kind == Node::Close ||
           (throughOptionalEnd && nodes[n].kind == Node::OptionalEnd))
      ++n;
    return n;
  };
  for (std::size_t n = 0; n < nodes.size(); ++n) {
    if (nodes[n].kind != Node::Span) continue;
    const std::size_t target = skipMarkers(n + 1, false);
    if (nodes[target].kind != Node::Piece) return nullptr;
    nodes[n].target = target;
    nodes[n].spanFollows = nodes[skipMarkers(target + 1, true)].kind == Node::Span;
  }
  return chain;
}

// The state of one search over one text.
class ChainSearch::Run {
 public:
  Run(const ChainSearch& chain, std::string_view text, std::string_view where)
      : m_chain(chain),
        m_text(text),
        m_where(where),
        m_captures(2 * (chain.m_groups + 1), npos),
        m_openedAt(chain.m_groups + 1, npos),
        m_spans(chain.m_nodes.size()) {
    for (const auto& piece : chain.m_pieces)
      m_scratch.push_back(std::make_unique<RegexCode::Scratch>(*piece->code));
  }

  void search(bool firstOnly, const Visit& visit) {
    std::size_t start = 0;
    while (start < m_text.size()) {
      const RegexCode::Found found = findPiece(m_chain.m_nodes.front().piece, start);
      if (found.count == 0) return;
      const std::size_t at = found.offsets[0];
      std::fill(m_captures.begin(), m_captures.end(), npos);
      if (!evaluate(0, at)) {
        start = afterCharacter(m_text, at);
        continue;
      }
      m_captures[0] = at;
      m_captures[1] = m_matchEnd;
      int count = m_chain.m_groups + 1;
      while (count > 1 && m_captures[2 * (count - 1)] == npos) --count;
      visit(m_captures.data(), count);
      if (firstOnly) return;
      start = m_matchEnd;
    }
  }

 private:
  struct Occurrence {
    std::size_t start = npos;
    std::size_t end = npos;
  };
  // What one span node learnt so far; its searches go forward, so each is scanned once.
  struct SpanMemory {
    std::size_t occurrenceFrom = npos;  // the first occurrence at or after it is occurrence
    Occurrence occurrence;
    std::size_t breakFrom = npos;  // the first line break at or after it is at lineBreak
    std::size_t lineBreak = npos;
    std::size_t failedFrom = npos;  // the span fails from any position in [failedFrom, failedTo]
    std::size_t failedTo = npos;
  };

  bool evaluate(std::size_t n, std::size_t at) {
    const Node& node = m_chain.m_nodes[n];
    switch (node.kind) {
      case Node::End:
        m_matchEnd = at;
        return true;
      case Node::Open:
      case Node::OptionalStart: {
        const std::size_t saved = m_openedAt[node.group];
        m_openedAt[node.group] = at;
        if (evaluate(n + 1, at)) return true;
        m_openedAt[node.group] = saved;
        return node.kind == Node::OptionalStart && evaluate(node.target, at);
      }
      case Node::Close:
      case Node::OptionalEnd:
        return withCaptures(node.group, 1, &m_openedAt[node.group], at,
                            [&] { return evaluate(n + 1, at); });
      case Node::Piece:
        return evaluatePiece(n, at);
      case Node::Span:
        return evaluateSpan(n, at);
    }
    return false;
  }

  // Sets count groups from first to the given start/end pairs (starts, or one start and end),
  // runs next, and puts the old values back when it fails.
  template <typename Next>
  bool withCaptures(int first, int count, const std::size_t* starts, std::size_t end,
                    const Next& next) {
    std::vector<std::size_t> saved(m_captures.begin() + 2 * first,
                                   m_captures.begin() + 2 * (first + count));
    if (count == 1 && end != npos) {
      m_captures[2 * first] = *starts;
      m_captures[2 * first + 1] = end;
    } else {
      std::copy(starts, starts + 2 * count, m_captures.begin() + 2 * first);
    }
    if (next()) return true;
    std::copy(saved.begin(), saved.end(), m_captures.begin() + 2 * first);
    return false;
  }

  bool evaluatePiece(std::size_t n, std::size_t at) {
    const std::size_t index = m_chain.m_nodes[n].piece;
    const Piece& piece = *m_chain.m_pieces[index];
    const RegexCode::Found found =
        piece.code->search(m_text, at, 0, true, *m_scratch[index], m_where);
    if (found.count == 0) return false;
    const std::size_t end = found.offsets[1];
    if (piece.groups == 0) return evaluate(n + 1, end);
    std::vector<std::size_t> groups(found.offsets + 2, found.offsets + 2 * (1 + piece.groups));
    return withCaptures(piece.firstGroup, piece.groups, groups.data(), npos,
                        [&] { return evaluate(n + 1, end); });
  }

  bool evaluateSpan(std::size_t n, std::size_t at) {
    const Node& node = m_chain.m_nodes[n];
    SpanMemory& memory = m_spans[n];
    if (memory.failedFrom != npos && at >= memory.failedFrom && at <= memory.failedTo) return false;
    const bool dotAll = m_chain.m_dotAll;
    const bool pieceHoldsLineBreak =
        m_chain.m_pieces[m_chain.m_nodes[node.target].piece]->holdsLineBreak;
    const std::size_t lineEnd = dotAll ? npos : lineBreakFrom(memory, at);
    std::size_t from = at;
    std::size_t failedEnd = npos;          // the end of the last occurrence tried in vain
    std::size_t breakAfterFailure = npos;  // the first line break at or after it
    while (true) {
      const Occurrence occurrence = occurrenceFrom(n, memory, from);
      if (occurrence.start == npos || (lineEnd != npos && occurrence.start > lineEnd)) break;
      from = afterCharacter(m_text, occurrence.start);
      // What follows begins with a span: from a later end it can take only what it could from
      // the failed one, unless a line break stops that span in between (possible only when the
      // piece holds a line break, as the span before it cannot pass one).
      if (failedEnd != npos && node.spanFollows) {
        if (dotAll || !pieceHoldsLineBreak || breakAfterFailure == npos) break;
        if (breakAfterFailure >= occurrence.end) continue;
      }
      if (evaluate(n + 1, occurrence.start)) return true;
      failedEnd = occurrence.end;
      if (node.spanFollows && !dotAll && pieceHoldsLineBreak)
        breakAfterFailure = findLineBreak(m_text, failedEnd);
    }
    memory.failedFrom = at;
    memory.failedTo = lineEnd;
    return false;
  }

  Occurrence occurrenceFrom(std::size_t n, SpanMemory& memory, std::size_t from) {
    if (memory.occurrenceFrom != npos && from >= memory.occurrenceFrom &&
        from <= memory.occurrence.start)
      return memory.occurrence;
    const RegexCode::Found found =
        findPiece(m_chain.m_nodes[m_chain.m_nodes[n].target].piece, from);
    memory.occurrenceFrom = from;
    memory.occurrence = found.count ? Occurrence{found.offsets[0], found.offsets[1]} : Occurrence{};
    return memory.occurrence;
  }

  // The first occurrence of a piece at or after from.
  RegexCode::Found findPiece(std::size_t index, std::size_t from) {
    const Piece& piece = *m_chain.m_pieces[index];
    RegexCode::Scratch& scratch = *m_scratch[index];
    if (piece.code->usesJit() || piece.lead.empty())
      return piece.code->search(m_text, from, 0, false, scratch, m_where);
    while (true) {
      const std::size_t at = piece.caseless ? findAsciiCaseless(m_text, piece.lead, from)
                                            : m_text.find(piece.lead, from);
      if (at == npos) return {};
      const RegexCode::Found found = piece.code->search(m_text, at, 0, true, scratch, m_where);
      if (found.count != 0) return found;
      from = at + 1;
    }
  }

  std::size_t lineBreakFrom(SpanMemory& memory, std::size_t from) {
    if (memory.breakFrom == npos || from < memory.breakFrom || from > memory.lineBreak) {
      memory.breakFrom = from;
      memory.lineBreak = findLineBreak(m_text, from);
    }
    return memory.lineBreak;
  }

  const ChainSearch& m_chain;
  std::string_view m_text;
  std::string_view m_where;
  std::vector<std::size_t> m_captures;
  std::vector<std::size_t> m_openedAt;
  std::vector<SpanMemory> m_spans;
  std::vector<std::unique_ptr<RegexCode::Scratch>> m_scratch;
  std::size_t m_matchEnd = 0;
};

void ChainSearch::search(std::string_view text, bool firstOnly, std::string_view where,
                         const Visit& visit) const {
  Run(*this, text, where).search(firstOnly, visit);
}

}  // namespace mirebay
