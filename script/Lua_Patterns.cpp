// The matcher works directly on the pattern text. An item is decoded when the search reaches it, so a
// malformed item is an error exactly when some path tried reaches it. A path is a walk left to right
// through the items; where an item leaves a choice (a quantifier: '?', '*', '+', '-') the walk records a
// Choice and goes on with its first alternative. A failure resumes the newest choice with its next
// alternative, or drops it when it has none left:
//
//   '?'  the item matched once, then not at all
//   '*'  the longest run of matching bytes, then one byte shorter, ... down to none ('+': down to one)
//   '-'  no byte, then one more matching byte each time
//
// Where the next item after a '*', '+' or '-' that takes bytes is a plain character that must match once (as
// in "(.*)x" or ".-y"), only the alternatives that put that character next can go on: the others are passed
// over with memrchr or memchr instead of being tried one by one, and a '.' takes its run of bytes at once.
//
// Captures change along a path; each change is logged (Undo) so that resuming a choice puts back the
// captures it saw. A path opens at most MaxCaptures captures and closes each at most once, so the log holds
// at most twice that.

#include "script/Lua_Patterns.h"

#include "script/Lua_WorkCharge.h"

#include <lua.hpp>

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

constexpr int MaxCaptures = LUA_MAXCAPTURES;
// Quantified items waiting on one path. Each takes a Choice (40 bytes) from a block sized by the pattern's
// quantifier characters, so the block stays within about 20 bytes per pattern byte. Lua's own matcher
// recurses once per waiting item and runs out of an 8 MiB C stack between 100,000 and 150,000 of them; the
// bound lies beyond, so every such pattern it answers is answered here too.
constexpr int MaxPendingChoices = 1 << 18;
// The step allowance of one call. A step costs about what Lua's own matcher spends on the same work (an item
// tried, a byte or set member tested, BytesComparedPerStep bytes compared): a second of its time comes to
// between a third of a billion and a billion and a half steps. So any call it answers within a few seconds
// is answered here, while a search that would backtrack for hours is refused within about ten seconds. A count
// hook is charged every step as it is taken, so an instruction budget kept there ends such a search far
// sooner. Linear scans never come near: they take fewer than MatchStepsPerByte steps a byte of the subject.
constexpr std::uint64_t MatchStepsBase = std::uint64_t{1} << 32;
constexpr std::uint64_t MatchStepsPerByte = 64;
// Bytes memcmp, memchr or memrchr go through in the time of one step.
constexpr std::uint64_t BytesComparedPerStep = 32;
constexpr int InlineChoices = 32;  // choices held on the C stack; more take a block from the interpreter

constexpr std::ptrdiff_t CaptureOpen = -1;      // length of a capture not closed yet
constexpr std::ptrdiff_t CapturePosition = -2;  // length of a position capture "()"
constexpr char Escape = '%';
const char Specials[] = "^$*+?.([%-";  // any of these makes find use the matcher

struct Capture {
    const char* init;
    std::ptrdiff_t length;
};

enum class ChoiceKind : std::uint8_t { Optional, Longest, Shortest };

constexpr int NoLiteral = -1;

struct Choice {
    const char* item;      // the item's first pattern character
    const char* itemEnd;   // its quantifier
    const char* base;      // where the item's bytes start
    std::ptrdiff_t count;  // bytes the item takes in the alternative being tried
    int undoHeight;
    std::int16_t next;  // the byte the next item must match first, or NoLiteral
    ChoiceKind kind;
};

struct Undo {
    int index;
    Capture capture;
    int level;
};

struct Matcher {
    // The pattern ends at its first zero byte, as the library's does.
    Matcher(lua_State* L, const char* s, std::size_t sLength, const char* p)
        : state(L), subject(s), subjectEnd(s + sLength), patternEnd(p + std::strlen(p)), charge(L)
    {
        stepLimit = MatchStepsBase + MatchStepsPerByte * static_cast<std::uint64_t>(sLength);
        if (sLength > (UINT64_MAX - MatchStepsBase) / MatchStepsPerByte)
            stepLimit = UINT64_MAX;
    }

    lua_State* state;
    const char* subject;
    const char* subjectEnd;
    const char* patternEnd;
    int level = 0;
    Capture captures[MaxCaptures] = {};
    Undo undo[2 * MaxCaptures] = {};
    int undoHeight = 0;
    Choice inlineChoices[InlineChoices];
    Choice* choices = inlineChoices;
    int choiceCapacity = InlineChoices;
    int choiceHeight = 0;
    std::uint64_t steps = 0;
    std::uint64_t stepLimit = 0;
    WorkCharge charge;
};

[[noreturn]] void Fail(Matcher& m, const char* message)
{
    luaL_error(m.state, "%s", message);
    __builtin_unreachable();
}

void Count(Matcher& m, std::uint64_t steps)
{
    m.steps += steps;
    if (m.steps > m.stepLimit)
        Fail(m, "pattern too complex");
    m.charge.Add(steps);
}

// Sizes the choice stack for pattern: a path holds at most one choice per quantifier character. A block
// beyond the inline one is a userdata pushed on the stack, which anchors it for the call.
void ReserveChoices(Matcher& m, const char* pattern)
{
    int quantifiers = 0;
    for (const char* p = pattern; p < m.patternEnd && quantifiers < MaxPendingChoices; ++p)
        if (*p == '?' || *p == '*' || *p == '+' || *p == '-')
            ++quantifiers;
    if (quantifiers <= InlineChoices)
        return;
    m.choices = static_cast<Choice*>(lua_newuserdata(m.state, sizeof(Choice) * static_cast<std::size_t>(quantifiers)));
    m.choiceCapacity = quantifiers;
}

// A class escape "%x" tested against byte c.
bool ClassMatches(int c, int letter)
{
    bool result = false;
    switch (std::tolower(letter)) {
    case 'a':
        result = std::isalpha(c) != 0;
        break;
    case 'c':
        result = std::iscntrl(c) != 0;
        break;
    case 'd':
        result = std::isdigit(c) != 0;
        break;
    case 'l':
        result = std::islower(c) != 0;
        break;
    case 'p':
        result = std::ispunct(c) != 0;
        break;
    case 's':
        result = std::isspace(c) != 0;
        break;
    case 'u':
        result = std::isupper(c) != 0;
        break;
    case 'w':
        result = std::isalnum(c) != 0;
        break;
    case 'x':
        result = std::isxdigit(c) != 0;
        break;
    case 'z':
        result = c == 0;
        break;
    default:
        return letter == c;  // an escaped character stands for itself
    }
    return std::isupper(letter) != 0 ? !result : result;
}

// A set "[...]" from open (its '[') to close (its ']') tested against byte c. The test stops at the first
// member that holds c and costs the characters it read.
bool SetMatches(Matcher& m, int c, const char* open, const char* close)
{
    const char* p = open + 1;
    const bool complement = *p == '^';
    if (complement)
        ++p;
    bool member = false;
    // close is the ']' ClassEnd found, so a ']' right after "[" or "[^" is a member.
    for (; p < close && !member; ++p) {
        if (*p == Escape) {
            ++p;
            member = ClassMatches(c, static_cast<unsigned char>(*p));
        } else if (p[1] == '-' && p + 2 < close) {
            member = static_cast<unsigned char>(p[0]) <= c && c <= static_cast<unsigned char>(p[2]);
            p += 2;
        } else {
            member = static_cast<unsigned char>(*p) == c;
        }
    }
    Count(m, static_cast<std::uint64_t>(p - open));
    return member != complement;
}

// The end of the single-character class at p (one past it); raises for a malformed one.
const char* ClassEnd(Matcher& m, const char* p)
{
    const char first = *p++;
    if (first == Escape) {
        if (p == m.patternEnd)
            Fail(m, "malformed pattern (ends with '%')");
        return p + 1;
    }
    if (first != '[')
        return p;
    if (p < m.patternEnd && *p == '^')
        ++p;
    for (;;) {
        if (p == m.patternEnd)
            Fail(m, "malformed pattern (missing ']')");
        if (*p++ == Escape && p < m.patternEnd)
            ++p;
        if (p < m.patternEnd && *p == ']')
            return p + 1;
    }
}

bool SingleMatches(Matcher& m, const char* s, const char* item, const char* itemEnd)
{
    Count(m, 1);
    if (s >= m.subjectEnd)
        return false;
    const int c = static_cast<unsigned char>(*s);
    switch (*item) {
    case '.':
        return true;
    case Escape:
        return ClassMatches(c, static_cast<unsigned char>(item[1]));
    case '[':
        return SetMatches(m, c, item, itemEnd - 1);
    default:
        return static_cast<unsigned char>(*item) == c;
    }
}

// The byte the first item from p that takes bytes must match, when that is a plain character that must
// match at least once; NoLiteral for the pattern's end, an anchor, a class, a set, an escape, or an item that
// may match nothing. Captures before it are passed: they take no bytes, and every alternative of a choice
// reaches them with the same captures, so an error they raise comes with the first alternative.
int RequiredLiteral(const Matcher& m, const char* p)
{
    while (p < m.patternEnd && (*p == '(' || *p == ')'))
        ++p;
    if (p >= m.patternEnd || std::strchr("()%[.", *p) != nullptr || (*p == '$' && p + 1 == m.patternEnd))
        return NoLiteral;
    if (p + 1 < m.patternEnd && (p[1] == '*' || p[1] == '?' || p[1] == '-'))
        return NoLiteral;
    return static_cast<unsigned char>(*p);
}

void PushChoice(Matcher& m, ChoiceKind kind, const char* item, const char* itemEnd, const char* base,
                std::ptrdiff_t count)
{
    if (m.choiceHeight == m.choiceCapacity)
        Fail(m, "pattern too complex");
    const auto next = static_cast<std::int16_t>(RequiredLiteral(m, itemEnd + 1));
    m.choices[m.choiceHeight++] = Choice{item, itemEnd, base, count, m.undoHeight, next, kind};
}

void LogCapture(Matcher& m, int index)
{
    if (m.undoHeight == 2 * MaxCaptures)
        Fail(m, "pattern too complex");  // a path never changes captures this often
    m.undo[m.undoHeight++] = Undo{index, m.captures[index], m.level};
}

void OpenCapture(Matcher& m, const char* s, std::ptrdiff_t what)
{
    if (m.level >= MaxCaptures)
        Fail(m, "too many captures");
    LogCapture(m, m.level);
    m.captures[m.level] = Capture{s, what};
    ++m.level;
}

void CloseCapture(Matcher& m, const char* s)
{
    int index = m.level - 1;
    while (index >= 0 && m.captures[index].length != CaptureOpen)
        --index;
    if (index < 0)
        Fail(m, "invalid pattern capture");
    LogCapture(m, index);
    m.captures[index].length = s - m.captures[index].init;
}

// "%bxy" at p (its '%'): the balanced run from s, or null.
const char* MatchBalance(Matcher& m, const char* s, const char* p)
{
    if (p + 3 >= m.patternEnd)
        Fail(m, "unbalanced pattern");
    if (s >= m.subjectEnd || *s != p[2])
        return nullptr;
    const char open = p[2];
    const char close = p[3];
    int depth = 1;
    while (++s < m.subjectEnd) {
        Count(m, 1);
        if (*s == close) {
            if (--depth == 0)
                return s + 1;
        } else if (*s == open) {
            ++depth;
        }
    }
    return nullptr;
}

// A back reference "%1" to "%9": the end of the copy of that capture at s, or null.
const char* MatchBackReference(Matcher& m, const char* s, char digit)
{
    const int index = digit - '1';
    if (index < 0 || index >= m.level || m.captures[index].length == CaptureOpen)
        Fail(m, "invalid capture index");
    const std::ptrdiff_t length = m.captures[index].length;
    if (length == CapturePosition || m.subjectEnd - s < length)
        return nullptr;
    Count(m, 1 + static_cast<std::uint64_t>(length) / BytesComparedPerStep);
    return std::memcmp(m.captures[index].init, s, static_cast<std::size_t>(length)) == 0 ? s + length : nullptr;
}

enum class Advance { Next, Failed, Matched };

// The item at p against the subject at s: moves both past it, records a choice for a quantifier.
Advance Step(Matcher& m, const char*& s, const char*& p)
{
    Count(m, 1);
    if (p == m.patternEnd)
        return Advance::Matched;
    switch (*p) {
    case '(':
        if (p + 1 < m.patternEnd && p[1] == ')') {
            OpenCapture(m, s, CapturePosition);
            p += 2;
        } else {
            OpenCapture(m, s, CaptureOpen);
            p += 1;
        }
        return Advance::Next;
    case ')':
        CloseCapture(m, s);
        p += 1;
        return Advance::Next;
    case '$':
        if (p + 1 == m.patternEnd)
            return s == m.subjectEnd ? Advance::Matched : Advance::Failed;
        break;
    case Escape:
        if (p + 1 == m.patternEnd)
            break;
        if (p[1] == 'b') {
            s = MatchBalance(m, s, p);
            p += 4;
            return s != nullptr ? Advance::Next : Advance::Failed;
        }
        if (p[1] == 'f') {
            p += 2;
            if (p == m.patternEnd || *p != '[')
                Fail(m, "missing '[' after '%f' in pattern");
            const char* end = ClassEnd(m, p);
            Count(m, static_cast<std::uint64_t>(end - p));
            const int before = s == m.subject ? 0 : static_cast<unsigned char>(s[-1]);
            const int here = s < m.subjectEnd ? static_cast<unsigned char>(*s) : 0;
            if (SetMatches(m, before, p, end - 1) || !SetMatches(m, here, p, end - 1))
                return Advance::Failed;
            p = end;
            return Advance::Next;
        }
        if (std::isdigit(static_cast<unsigned char>(p[1])) != 0) {
            s = MatchBackReference(m, s, p[1]);
            p += 2;
            return s != nullptr ? Advance::Next : Advance::Failed;
        }
        break;
    default:
        break;
    }

    // A single-character class, perhaps with a quantifier.
    const char* item = p;
    const char* itemEnd = ClassEnd(m, p);
    Count(m, static_cast<std::uint64_t>(itemEnd - item));
    const bool here = SingleMatches(m, s, item, itemEnd);
    const char quantifier = itemEnd < m.patternEnd ? *itemEnd : '\0';
    switch (quantifier) {
    case '?':
        if (here) {
            PushChoice(m, ChoiceKind::Optional, item, itemEnd, s, 0);
            ++s;
        }
        p = itemEnd + 1;
        return Advance::Next;
    case '+':
    case '*': {
        if (quantifier == '+' && !here)
            return Advance::Failed;
        const char* base = quantifier == '+' ? s + 1 : s;
        std::ptrdiff_t count = 0;
        if (*item == '.')
            count = m.subjectEnd - base;
        else
            while (SingleMatches(m, base + count, item, itemEnd))
                ++count;
        if (count > 0)
            PushChoice(m, ChoiceKind::Longest, item, itemEnd, base, count);
        s = base + count;
        p = itemEnd + 1;
        return Advance::Next;
    }
    case '-':
        PushChoice(m, ChoiceKind::Shortest, item, itemEnd, s, 0);
        p = itemEnd + 1;
        return Advance::Next;
    default:
        if (!here)
            return Advance::Failed;
        ++s;
        p = itemEnd;
        return Advance::Next;
    }
}

// Moves a '*' or '+' choice to its next shorter alternative that the next item can go on from; false when
// none is left.
bool ShortenLongest(Matcher& m, Choice& choice)
{
    if (choice.next == NoLiteral) {
        --choice.count;
        return true;
    }
    const auto searched = static_cast<std::size_t>(choice.count);
    Count(m, searched / BytesComparedPerStep);
    const void* at = memrchr(choice.base, choice.next, searched);
    if (at == nullptr)
        return false;
    choice.count = static_cast<const char*>(at) - choice.base;
    return true;
}

// Moves a '-' choice to its next longer alternative that the next item can go on from; false when none is
// left.
bool LengthenShortest(Matcher& m, Choice& choice)
{
    if (*choice.item == '.' && choice.next != NoLiteral) {
        const char* from = choice.base + choice.count + 1;
        if (from > m.subjectEnd)
            return false;
        const auto searched = static_cast<std::size_t>(m.subjectEnd - from);
        Count(m, searched / BytesComparedPerStep);
        const void* at = std::memchr(from, choice.next, searched);
        if (at == nullptr)
            return false;
        choice.count = static_cast<const char*>(at) - choice.base;
        return true;
    }
    for (;;) {
        if (!SingleMatches(m, choice.base + choice.count, choice.item, choice.itemEnd))
            return false;
        const char* s = choice.base + ++choice.count;
        if (choice.next == NoLiteral || (s < m.subjectEnd && static_cast<unsigned char>(*s) == choice.next))
            return true;
    }
}

// Resumes the newest choice with its next alternative; false when none is left.
bool Backtrack(Matcher& m, const char*& s, const char*& p)
{
    while (m.choiceHeight > 0) {
        Choice& choice = m.choices[m.choiceHeight - 1];
        while (m.undoHeight > choice.undoHeight) {
            const Undo& undo = m.undo[--m.undoHeight];
            m.captures[undo.index] = undo.capture;
            m.level = undo.level;
        }
        Count(m, 1);
        p = choice.itemEnd + 1;
        switch (choice.kind) {
        case ChoiceKind::Optional:
            s = choice.base;
            --m.choiceHeight;
            return true;
        case ChoiceKind::Longest:
            if (ShortenLongest(m, choice)) {
                s = choice.base + choice.count;
                if (choice.count == 0)
                    --m.choiceHeight;
                return true;
            }
            --m.choiceHeight;
            break;
        case ChoiceKind::Shortest:
            if (LengthenShortest(m, choice)) {
                s = choice.base + choice.count;
                return true;
            }
            --m.choiceHeight;
            break;
        }
    }
    return false;
}

// The end of a match of pattern (after any anchor) starting exactly at s; null when there is none.
const char* Match(Matcher& m, const char* s, const char* p)
{
    m.level = 0;
    m.undoHeight = 0;
    m.choiceHeight = 0;
    for (;;) {
        switch (Step(m, s, p)) {
        case Advance::Next:
            break;
        case Advance::Matched:
            return s;
        case Advance::Failed:
            if (!Backtrack(m, s, p))
                return nullptr;
            break;
        }
    }
}

// Capture i of a match from s to e; the whole match stands for capture 0 when there is none.
void PushCapture(Matcher& m, int i, const char* s, const char* e)
{
    if (i >= m.level) {
        if (i != 0)
            Fail(m, "invalid capture index");
        lua_pushlstring(m.state, s, static_cast<std::size_t>(e - s));
        return;
    }
    const Capture& capture = m.captures[i];
    if (capture.length == CaptureOpen)
        Fail(m, "unfinished capture");
    if (capture.length == CapturePosition)
        lua_pushinteger(m.state, capture.init - m.subject + 1);
    else
        lua_pushlstring(m.state, capture.init, static_cast<std::size_t>(capture.length));
}

// Every capture; with s set, the whole match when there is none.
int PushCaptures(Matcher& m, const char* s, const char* e)
{
    const int count = m.level == 0 && s != nullptr ? 1 : m.level;
    luaL_checkstack(m.state, count, "too many captures");
    for (int i = 0; i < count; ++i)
        PushCapture(m, i, s, e);
    return count;
}

// A position counted from 1, negative ones from the end, as a count of bytes before it (never negative).
std::ptrdiff_t StartOffset(lua_Integer position, std::size_t length)
{
    if (position < 0)
        position += static_cast<lua_Integer>(length) + 1;
    const std::ptrdiff_t offset = (position >= 0 ? position : 0) - 1;
    if (offset < 0)
        return 0;
    return static_cast<std::size_t>(offset) > length ? static_cast<std::ptrdiff_t>(length) : offset;
}

int FindOrMatch(lua_State* state, bool find)
{
    std::size_t length = 0;
    std::size_t patternLength = 0;
    const char* subject = luaL_checklstring(state, 1, &length);
    const char* pattern = luaL_checklstring(state, 2, &patternLength);
    const std::ptrdiff_t start = StartOffset(luaL_optinteger(state, 3, 1), length);
    if (find && (lua_toboolean(state, 4) != 0 || std::strpbrk(pattern, Specials) == nullptr)) {
        // memmem takes linear time, but a few nanoseconds a byte for a needle that repeats itself.
        WorkCharge(state).Add(length - static_cast<std::size_t>(start) + patternLength);
        const void* found = memmem(subject + start, length - static_cast<std::size_t>(start), pattern, patternLength);
        if (found == nullptr) {
            lua_pushnil(state);
            return 1;
        }
        const std::ptrdiff_t at = static_cast<const char*>(found) - subject;
        lua_pushinteger(state, at + 1);
        lua_pushinteger(state, at + static_cast<std::ptrdiff_t>(patternLength));
        return 2;
    }
    Matcher m(state, subject, length, pattern);
    const bool anchored = *pattern == '^';
    if (anchored)
        ++pattern;
    ReserveChoices(m, pattern);
    const char* from = subject + start;
    do {
        const char* end = Match(m, from, pattern);
        if (end != nullptr) {
            if (!find)
                return PushCaptures(m, from, end);
            lua_pushinteger(state, from - subject + 1);
            lua_pushinteger(state, end - subject);
            return PushCaptures(m, nullptr, nullptr) + 2;
        }
    } while (from++ < m.subjectEnd && !anchored);
    lua_pushnil(state);
    return 1;
}

int Find(lua_State* state)
{
    return FindOrMatch(state, true);
}

int MatchFirst(lua_State* state)
{
    return FindOrMatch(state, false);
}

// The iterator gmatch returns; its upvalues are the subject, the pattern and where the next search starts.
int GMatchNext(lua_State* state)
{
    std::size_t length = 0;
    const char* subject = lua_tolstring(state, lua_upvalueindex(1), &length);
    const char* pattern = lua_tostring(state, lua_upvalueindex(2));
    Matcher m(state, subject, length, pattern);
    ReserveChoices(m, pattern);
    const lua_Integer offset = lua_tointeger(state, lua_upvalueindex(3));
    if (offset < 0 || static_cast<std::size_t>(offset) > length)
        return 0;
    for (const char* from = subject + offset; from <= m.subjectEnd; ++from) {
        const char* end = Match(m, from, pattern);
        if (end != nullptr) {
            // An empty match moves the next search one byte on, so the iteration always ends.
            lua_pushinteger(state, (end - subject) + (end == from ? 1 : 0));
            lua_replace(state, lua_upvalueindex(3));
            return PushCaptures(m, from, end);
        }
    }
    return 0;
}

// gmatch takes no anchor: a leading '^' is an ordinary character here.
int GMatch(lua_State* state)
{
    luaL_checkstring(state, 1);
    luaL_checkstring(state, 2);
    lua_settop(state, 2);
    lua_pushinteger(state, 0);
    lua_pushcclosure(state, GMatchNext, 3);
    return 1;
}

// A replacement string: "%0" to "%9" insert captures, '%' before any other character inserts that character.
// Each character read and each byte inserted is a step.
void AddReplacementText(Matcher& m, luaL_Buffer& buffer, const char* s, const char* e)
{
    std::size_t length = 0;
    const char* text = lua_tolstring(m.state, 3, &length);
    Count(m, length);
    for (std::size_t i = 0; i < length; ++i) {
        if (text[i] != Escape) {
            luaL_addchar(&buffer, text[i]);
            continue;
        }
        ++i;  // a final '%' reads the string's terminating zero byte, which is then inserted
        const char next = text[i];
        if (std::isdigit(static_cast<unsigned char>(next)) == 0) {
            luaL_addchar(&buffer, next);
        } else if (next == '0') {
            Count(m, static_cast<std::uint64_t>(e - s));
            luaL_addlstring(&buffer, s, static_cast<std::size_t>(e - s));
        } else {
            PushCapture(m, next - '1', s, e);
            Count(m, lua_objlen(m.state, -1));
            luaL_addvalue(&buffer);
        }
    }
}

void AddReplacement(Matcher& m, luaL_Buffer& buffer, const char* s, const char* e, int replacementType)
{
    lua_State* state = m.state;
    if (replacementType == LUA_TFUNCTION) {
        lua_pushvalue(state, 3);
        const int count = PushCaptures(m, s, e);
        lua_call(state, count, 1);
    } else if (replacementType == LUA_TTABLE) {
        PushCapture(m, 0, s, e);
        lua_gettable(state, 3);
    } else {
        AddReplacementText(m, buffer, s, e);
        return;
    }
    if (lua_toboolean(state, -1) == 0) {  // nil or false keeps the matched text
        lua_pop(state, 1);
        lua_pushlstring(state, s, static_cast<std::size_t>(e - s));
    } else if (lua_isstring(state, -1) == 0) {
        luaL_error(state, "invalid replacement value (a %s)", luaL_typename(state, -1));
    }
    Count(m, lua_objlen(state, -1));
    luaL_addvalue(&buffer);
}

int GSub(lua_State* state)
{
    std::size_t length = 0;
    const char* subject = luaL_checklstring(state, 1, &length);
    const char* pattern = luaL_checkstring(state, 2);
    const int replacementType = lua_type(state, 3);
    const int maxReplacements = luaL_optint(state, 4, static_cast<lua_Integer>(length) + 1);
    luaL_argcheck(state,
                  replacementType == LUA_TNUMBER || replacementType == LUA_TSTRING ||
                      replacementType == LUA_TFUNCTION || replacementType == LUA_TTABLE,
                  3, "string/function/table expected");
    Matcher m(state, subject, length, pattern);
    const bool anchored = *pattern == '^';
    if (anchored)
        ++pattern;
    ReserveChoices(m, pattern);  // before the buffer, which owns the stack above it
    luaL_Buffer buffer;
    luaL_buffinit(state, &buffer);
    const char* from = subject;
    int replaced = 0;
    while (replaced < maxReplacements) {
        const char* end = Match(m, from, pattern);
        if (end != nullptr) {
            ++replaced;
            AddReplacement(m, buffer, from, end, replacementType);
        }
        if (end != nullptr && end > from)
            from = end;
        else if (from < m.subjectEnd)
            luaL_addchar(&buffer, *from++);
        else
            break;
        if (anchored)
            break;
    }
    Count(m, static_cast<std::uint64_t>(m.subjectEnd - from));
    luaL_addlstring(&buffer, from, static_cast<std::size_t>(m.subjectEnd - from));
    luaL_pushresult(&buffer);
    lua_pushinteger(state, replaced);
    return 2;
}

}  // namespace

void OpenBoundedPatterns(lua_State* state)
{
    lua_getfield(state, LUA_GLOBALSINDEX, LUA_STRLIBNAME);
    if (!lua_istable(state, -1)) {
        lua_pop(state, 1);
        return;
    }
    const luaL_Reg functions[] = {{"find", Find}, {"match", MatchFirst}, {"gmatch", GMatch}, {"gsub", GSub}};
    for (const luaL_Reg& function : functions) {
        lua_pushcfunction(state, function.func);
        lua_setfield(state, -2, function.name);
    }
    lua_pop(state, 1);
}
