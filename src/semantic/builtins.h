#pragma once

// The built-in names every program starts with: functions, string functions and error kinds.
// The analyzer knows a name because it is here, the generator writes a call of it from its entry
// here, and a test compiles a reference to every runtime function named here against the
// runtime, so a name is added, renamed or removed in this table alone.

#include <array>
#include <string_view>

namespace orvalite::builtins {

enum class Kind {
  // Functions whose calls the generator writes in a form of their own.
  Print,
  Input,
  Len,
  Range,
  Enumerate,
  Zip,
  Open,
  // isinstance and issubclass, whose second argument names types: the analyzer decides what they
  // test, and the generator writes the test.
  TypeTest,
  // super, whose call stands only before the method it calls (`super().init(x)`).
  Super,
  // A function of all the call's arguments giving (value, error).
  Converting,
  // A function of the context and all the call's arguments giving (value, error), for the
  // built-ins that call a function value of the program, which takes the context.
  Calling,
  // A string function, called by its plain name with the text first or as a method of the text;
  // it takes the text and the arguments and gives (value, error).
  StringFunction,
  // An error kind the runtime raises: a name of the program, whose call builds the error.
  ErrorKind,
  // An error kind of Python that the runtime never raises: only an `except` clause may name it,
  // so that a clause a Python programmer writes is accepted and a misspelled one is not.
  ExceptOnlyKind,
};

struct Builtin {
  std::string_view name;
  Kind kind;
  // The function of the runtime package that a call goes to; empty for the error kinds, which
  // the runtime builds by name.
  std::string_view runtime_function = {};
  // Of an error kind, the kind it narrows, which an `except` clause for that one also catches
  // and which classes of the program that inherit from it inherit from too; empty for
  // BaseException, the broadest.
  std::string_view base = {};
};

inline constexpr auto TABLE = std::to_array<Builtin>({
    {"print", Kind::Print, "Print"},
    {"input", Kind::Input, "Input"},
    {"len", Kind::Len, "Len"},
    {"range", Kind::Range, "Range"},
    {"enumerate", Kind::Enumerate, "Enumerate"},
    {"zip", Kind::Zip, "Zip"},
    {"open", Kind::Open, "Open"},
    {"isinstance", Kind::TypeTest},
    {"issubclass", Kind::TypeTest},
    {"super", Kind::Super},
    {"str", Kind::Converting, "ToStr"},
    {"int", Kind::Converting, "ToInt"},
    {"float", Kind::Converting, "ToFloat"},
    {"bool", Kind::Converting, "ToBool"},
    {"abs", Kind::Converting, "Abs"},
    {"min", Kind::Converting, "Min"},
    {"max", Kind::Converting, "Max"},
    {"sum", Kind::Converting, "Sum"},
    {"sorted", Kind::Converting, "Sorted"},
    {"reversed", Kind::Converting, "Reversed"},
    {"list", Kind::Converting, "ToList"},
    {"tuple", Kind::Converting, "ToTuple"},
    {"dict", Kind::Converting, "ToDict"},
    {"set", Kind::Converting, "ToSet"},
    {"type", Kind::Converting, "TypeName"},
    {"round", Kind::Converting, "Round"},
    {"divmod", Kind::Converting, "Divmod"},
    {"pow", Kind::Converting, "PowBuiltin"},
    {"hex", Kind::Converting, "Hex"},
    {"oct", Kind::Converting, "Oct"},
    {"bin", Kind::Converting, "Bin"},
    {"ord", Kind::Converting, "Ord"},
    {"chr", Kind::Converting, "Chr"},
    {"hash", Kind::Converting, "Hash"},
    {"repr", Kind::Converting, "Repr"},
    {"format", Kind::Converting, "FormatBuiltin"},
    {"callable", Kind::Converting, "Callable"},
    {"any", Kind::Converting, "AnyTrue"},
    {"all", Kind::Converting, "AllTrue"},
    {"map", Kind::Calling, "Map"},
    {"filter", Kind::Calling, "Filter"},

    // Python's methods of str.
    {"upper", Kind::StringFunction, "StrUpper"},
    {"lower", Kind::StringFunction, "StrLower"},
    {"strip", Kind::StringFunction, "StrStrip"},
    {"lstrip", Kind::StringFunction, "StrLstrip"},
    {"rstrip", Kind::StringFunction, "StrRstrip"},
    {"split", Kind::StringFunction, "StrSplit"},
    {"join", Kind::StringFunction, "StrJoin"},
    {"replace", Kind::StringFunction, "StrReplace"},
    {"startswith", Kind::StringFunction, "StrStartswith"},
    {"endswith", Kind::StringFunction, "StrEndswith"},
    {"find", Kind::StringFunction, "StrFind"},
    {"rfind", Kind::StringFunction, "StrRfind"},
    {"count", Kind::StringFunction, "StrCount"},
    {"title", Kind::StringFunction, "StrTitle"},
    {"capitalize", Kind::StringFunction, "StrCapitalize"},
    {"swapcase", Kind::StringFunction, "StrSwapcase"},
    {"zfill", Kind::StringFunction, "StrZfill"},
    {"partition", Kind::StringFunction, "StrPartition"},
    {"rpartition", Kind::StringFunction, "StrRpartition"},
    {"expandtabs", Kind::StringFunction, "StrExpandtabs"},
    {"isspace", Kind::StringFunction, "StrIsspace"},
    {"isupper", Kind::StringFunction, "StrIsupper"},
    {"islower", Kind::StringFunction, "StrIslower"},
    {"istitle", Kind::StringFunction, "StrIstitle"},
    {"isnumeric", Kind::StringFunction, "StrIsnumeric"},
    {"center", Kind::StringFunction, "StrCenter"},
    // Case and naming styles.
    {"to_snake_case", Kind::StringFunction, "StrToSnakeCase"},
    {"to_camel_case", Kind::StringFunction, "StrToCamelCase"},
    {"to_pascal_case", Kind::StringFunction, "StrToPascalCase"},
    {"to_kebab_case", Kind::StringFunction, "StrToKebabCase"},
    {"to_title_case", Kind::StringFunction, "StrToTitleCase"},
    {"to_sentence_case", Kind::StringFunction, "StrToSentenceCase"},
    {"humanize", Kind::StringFunction, "StrHumanize"},
    {"dehumanize", Kind::StringFunction, "StrDehumanize"},
    // Reshaping text.
    {"reverse", Kind::StringFunction, "StrReverse"},
    {"words", Kind::StringFunction, "StrWords"},
    {"lines", Kind::StringFunction, "StrLines"},
    {"truncate", Kind::StringFunction, "StrTruncate"},
    {"pad_left", Kind::StringFunction, "StrPadLeft"},
    {"pad_right", Kind::StringFunction, "StrPadRight"},
    {"between", Kind::StringFunction, "StrBetween"},
    {"mask", Kind::StringFunction, "StrMask"},
    {"slugify", Kind::StringFunction, "StrSlugify"},
    {"indent", Kind::StringFunction, "StrIndent"},
    {"dedent", Kind::StringFunction, "StrDedent"},
    {"wrap", Kind::StringFunction, "StrWrap"},
    {"repeat", Kind::StringFunction, "StrRepeat"},
    {"squeeze", Kind::StringFunction, "StrSqueeze"},
    {"remove", Kind::StringFunction, "StrRemove"},
    {"remove_html", Kind::StringFunction, "StrRemoveHtml"},
    {"remove_punctuation", Kind::StringFunction, "StrRemovePunctuation"},
    {"normalize_whitespace", Kind::StringFunction, "StrNormalizeWhitespace"},
    {"to_ascii", Kind::StringFunction, "StrToAscii"},
    {"transliterate", Kind::StringFunction, "StrTransliterate"},
    {"rot13", Kind::StringFunction, "StrRot13"},
    {"reverse_words", Kind::StringFunction, "StrReverseWords"},
    {"shuffle", Kind::StringFunction, "StrShuffle"},
    {"sort_chars", Kind::StringFunction, "StrSortChars"},
    {"unique_chars", Kind::StringFunction, "StrUniqueChars"},
    {"pluralize", Kind::StringFunction, "StrPluralize"},
    {"ordinalize", Kind::StringFunction, "StrOrdinalize"},
    {"insert", Kind::StringFunction, "StrInsert"},
    {"delete", Kind::StringFunction, "StrDelete"},
    {"overlay", Kind::StringFunction, "StrOverlay"},
    {"redact", Kind::StringFunction, "StrRedact"},
    {"obfuscate", Kind::StringFunction, "StrObfuscate"},
    {"deobfuscate", Kind::StringFunction, "StrDeobfuscate"},
    // Pieces of a text.
    {"chunk", Kind::StringFunction, "StrChunk"},
    {"first", Kind::StringFunction, "StrFirst"},
    {"last", Kind::StringFunction, "StrLast"},
    {"at", Kind::StringFunction, "StrAt"},
    {"safe_slice", Kind::StringFunction, "StrSafeSlice"},
    // Questions and measures.
    {"is_empty", Kind::StringFunction, "StrIsEmpty"},
    {"is_digit", Kind::StringFunction, "StrIsDigit"},
    {"is_alpha", Kind::StringFunction, "StrIsAlpha"},
    {"is_alnum", Kind::StringFunction, "StrIsAlnum"},
    {"is_email", Kind::StringFunction, "StrIsEmail"},
    {"is_url", Kind::StringFunction, "StrIsUrl"},
    {"is_ip", Kind::StringFunction, "StrIsIp"},
    {"is_uuid", Kind::StringFunction, "StrIsUuid"},
    {"is_json", Kind::StringFunction, "StrIsJson"},
    {"is_hex", Kind::StringFunction, "StrIsHex"},
    {"is_base64", Kind::StringFunction, "StrIsBase64"},
    {"matches", Kind::StringFunction, "StrMatches"},
    {"extract_numbers", Kind::StringFunction, "StrExtractNumbers"},
    {"extract_emails", Kind::StringFunction, "StrExtractEmails"},
    {"extract_urls", Kind::StringFunction, "StrExtractUrls"},
    {"extract_hashtags", Kind::StringFunction, "StrExtractHashtags"},
    {"extract_mentions", Kind::StringFunction, "StrExtractMentions"},
    {"char_frequency", Kind::StringFunction, "StrCharFrequency"},
    {"word_count", Kind::StringFunction, "StrWordCount"},
    {"reading_time", Kind::StringFunction, "StrReadingTime"},
    {"levenshtein", Kind::StringFunction, "StrLevenshtein"},
    {"similarity", Kind::StringFunction, "StrSimilarity"},
    {"soundex", Kind::StringFunction, "StrSoundex"},

    {"Exception", Kind::ErrorKind, {}, "BaseException"},
    {"ValueError", Kind::ErrorKind, {}, "Exception"},
    {"TypeError", Kind::ErrorKind, {}, "Exception"},
    {"KeyError", Kind::ErrorKind, {}, "LookupError"},
    {"IndexError", Kind::ErrorKind, {}, "LookupError"},
    {"ZeroDivisionError", Kind::ErrorKind, {}, "ArithmeticError"},
    {"AttributeError", Kind::ErrorKind, {}, "Exception"},
    {"RuntimeError", Kind::ErrorKind, {}, "Exception"},
    {"AssertionError", Kind::ErrorKind, {}, "Exception"},
    {"OverflowError", Kind::ErrorKind, {}, "ArithmeticError"},
    {"EOFError", Kind::ErrorKind, {}, "Exception"},
    {"FileNotFoundError", Kind::ErrorKind, {}, "OSError"},
    {"PermissionError", Kind::ErrorKind, {}, "OSError"},
    {"OSError", Kind::ErrorKind, {}, "Exception"},
    {"NotImplementedError", Kind::ErrorKind, {}, "RuntimeError"},
    {"ModuleNotFoundError", Kind::ErrorKind, {}, "ImportError"},
    {"SystemExit", Kind::ErrorKind, {}, "BaseException"},

    {"ArithmeticError", Kind::ExceptOnlyKind, {}, "Exception"},
    {"BaseException", Kind::ExceptOnlyKind},
    {"BlockingIOError", Kind::ExceptOnlyKind, {}, "OSError"},
    {"BrokenPipeError", Kind::ExceptOnlyKind, {}, "ConnectionError"},
    {"BufferError", Kind::ExceptOnlyKind, {}, "Exception"},
    {"ChildProcessError", Kind::ExceptOnlyKind, {}, "OSError"},
    {"ConnectionAbortedError", Kind::ExceptOnlyKind, {}, "ConnectionError"},
    {"ConnectionError", Kind::ExceptOnlyKind, {}, "OSError"},
    {"ConnectionRefusedError", Kind::ExceptOnlyKind, {}, "ConnectionError"},
    {"ConnectionResetError", Kind::ExceptOnlyKind, {}, "ConnectionError"},
    {"EnvironmentError", Kind::ExceptOnlyKind, {}, "OSError"},
    {"FileExistsError", Kind::ExceptOnlyKind, {}, "OSError"},
    {"FloatingPointError", Kind::ExceptOnlyKind, {}, "ArithmeticError"},
    {"GeneratorExit", Kind::ExceptOnlyKind, {}, "BaseException"},
    {"IOError", Kind::ExceptOnlyKind, {}, "OSError"},
    {"ImportError", Kind::ExceptOnlyKind, {}, "Exception"},
    {"IndentationError", Kind::ExceptOnlyKind, {}, "SyntaxError"},
    {"InterruptedError", Kind::ExceptOnlyKind, {}, "OSError"},
    {"IsADirectoryError", Kind::ExceptOnlyKind, {}, "OSError"},
    {"KeyboardInterrupt", Kind::ExceptOnlyKind, {}, "BaseException"},
    {"LookupError", Kind::ExceptOnlyKind, {}, "Exception"},
    {"MemoryError", Kind::ExceptOnlyKind, {}, "Exception"},
    {"NameError", Kind::ExceptOnlyKind, {}, "Exception"},
    {"NotADirectoryError", Kind::ExceptOnlyKind, {}, "OSError"},
    {"ProcessLookupError", Kind::ExceptOnlyKind, {}, "OSError"},
    {"RecursionError", Kind::ExceptOnlyKind, {}, "RuntimeError"},
    {"ReferenceError", Kind::ExceptOnlyKind, {}, "Exception"},
    {"StopAsyncIteration", Kind::ExceptOnlyKind, {}, "Exception"},
    {"StopIteration", Kind::ExceptOnlyKind, {}, "Exception"},
    {"SyntaxError", Kind::ExceptOnlyKind, {}, "Exception"},
    {"SystemError", Kind::ExceptOnlyKind, {}, "Exception"},
    {"TabError", Kind::ExceptOnlyKind, {}, "IndentationError"},
    {"TimeoutError", Kind::ExceptOnlyKind, {}, "OSError"},
    {"UnboundLocalError", Kind::ExceptOnlyKind, {}, "NameError"},
    {"UnicodeDecodeError", Kind::ExceptOnlyKind, {}, "UnicodeError"},
    {"UnicodeEncodeError", Kind::ExceptOnlyKind, {}, "UnicodeError"},
    {"UnicodeError", Kind::ExceptOnlyKind, {}, "ValueError"},
    {"UnicodeTranslateError", Kind::ExceptOnlyKind, {}, "UnicodeError"},
    {"UnsupportedOperation", Kind::ExceptOnlyKind, {}, "OSError"},
});

// The modules a program may import; the runtime builds each of them (tests/builtins checks it).
inline constexpr auto MODULES = std::to_array<std::string_view>(
    {"csv", "json", "math", "os", "random", "re", "string", "sys", "textwrap", "time"});

constexpr bool is_module(std::string_view name) {
  for (std::string_view module : MODULES) {
    if (module == name) return true;
  }
  return false;
}

// A name stands for one thing only.
constexpr bool names_are_unique() {
  for (std::size_t i = 0; i < TABLE.size(); ++i) {
    for (std::size_t j = i + 1; j < TABLE.size(); ++j) {
      if (TABLE[i].name == TABLE[j].name) return false;
    }
  }
  return true;
}
static_assert(names_are_unique(), "a built-in name is in the table twice");

// The table's entry for the name; null when the name is no built-in.
const Builtin* find(std::string_view name);

// Whether the kind's names are error kinds, which an `except` clause may name.
constexpr bool is_error_kind(Kind kind) {
  return kind == Kind::ErrorKind || kind == Kind::ExceptOnlyKind;
}

// Whether a program's code may use the kind's names: every built-in name but the error kinds
// that only an `except` clause names.
constexpr bool is_program_name(Kind kind) { return kind != Kind::ExceptOnlyKind; }

// Every error kind but BaseException narrows an error kind of the table.
constexpr bool error_bases_are_error_kinds() {
  for (const Builtin& entry : TABLE) {
    if (!is_error_kind(entry.kind) || entry.name == "BaseException") continue;
    bool found = false;
    for (const Builtin& base : TABLE) {
      found = found || (is_error_kind(base.kind) && base.name == entry.base);
    }
    if (!found) return false;
  }
  return true;
}
static_assert(error_bases_are_error_kinds(), "an error kind narrows no error kind of the table");

}  // namespace orvalite::builtins
