// List and dict literals: a large one of constants is read from one text, a large one of other
// elements built in parts.

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ast/overloaded.h"
#include "codegen/expression_writer.h"

namespace orvalite::codegen {
namespace {

// The text that runtime.ConstantList and runtime.ConstantDict read for a literal whose values,
// at every depth, are constants: each value a tag and its content, an int as 'i' and its
// digits, a float as 'f' and the shortest digits that read back to it, each ended by ';', a
// string as 's', its length in bytes, ':' and its bytes, 'T', 'F' and 'N' for True, False and
// None, a list as '[', its length, ';' and its elements, and a dict as '{', its number of
// pairs, ';' and its keys and values taking turns. A minus sign before a number is part of it.
// Each append_constant appends one value and counts it and every value inside it in `values`;
// it gives false, leaving the text unfinished, when a value is not such a constant.
bool append_constant(std::string& text, std::size_t& values, const ast::Expression& value);

bool append_constant_list(std::string& text, std::size_t& values, const ast::ListLiteral& list) {
  text += '[';
  text += std::to_string(list.elements.size());
  text += ';';
  return std::all_of(
      list.elements.begin(), list.elements.end(),
      [&](const ast::Expression& element) { return append_constant(text, values, element); });
}

bool append_constant_dict(std::string& text, std::size_t& values, const ast::DictLiteral& dict) {
  text += '{';
  text += std::to_string(dict.pairs.size());
  text += ';';
  return std::all_of(dict.pairs.begin(), dict.pairs.end(), [&](const ast::DictPair& pair) {
    return append_constant(text, values, pair.key) && append_constant(text, values, pair.value);
  });
}

bool append_constant(std::string& text, std::size_t& values, const ast::Expression& value) {
  ++values;
  const ast::Expression* written = &value;
  bool negated = false;
  if (const auto* sign = std::get_if<ast::PrefixExpression>(&value.node); sign && sign->op == "-") {
    written = &*sign->right;
    negated = true;
  }
  return std::visit(
      Overloaded{
          [&](const ast::IntegerLiteral& n) {
            text += 'i';
            text += std::to_string(negated ? -n.value : n.value);
            text += ';';
            return true;
          },
          [&](const ast::FloatLiteral& x) {
            std::array<char, 400> digits{};
            const auto end = std::to_chars(digits.data(), digits.data() + digits.size(),
                                           negated ? -x.value : x.value);
            text += 'f';
            text.append(digits.data(), end.ptr);
            text += ';';
            return true;
          },
          [&](const ast::StringLiteral& s) {
            if (negated) return false;
            text += 's';
            text += std::to_string(s.value.size());
            text += ':';
            text += s.value;
            return true;
          },
          [&](const ast::BooleanLiteral& b) {
            if (negated) return false;
            text += b.value ? 'T' : 'F';
            return true;
          },
          [&](const ast::NoneLiteral&) {
            if (negated) return false;
            text += 'N';
            return true;
          },
          [&](const ast::ListLiteral& list) {
            return !negated && append_constant_list(text, values, list);
          },
          [&](const ast::DictLiteral& dict) {
            return !negated && append_constant_dict(text, values, dict);
          },
          [](const ast::OneOf<ast::Identifier, ast::FStringLiteral, ast::PrefixExpression, ast::TupleLiteral, ast::SetLiteral,
                              ast::InfixExpression, ast::CallExpression, ast::IndexExpression,
                              ast::OrvExpression, ast::AwaitExpression, ast::MemberExpression,
                              ast::SelfExpression, ast::SliceExpression,
                              ast::ConditionalExpression, ast::ComparisonChain,
                              ast::LambdaExpression, ast::Comprehension> auto&) { return false; },
      },
      written->node);
}

// An element of a large literal as its Go text with its constant operands taken out, so that a
// run of elements that differ only in those operands can be made by one loop over a table of
// them (see ExpressionWriter::literal_in_parts). The operands are `int64(DIGITS)` and string
// literals without escapes; each leaves a hole in `shape`, HOLE and 'i' or 's', and its value
// in `operands`, in the text form that runtime.ConstantList reads.
struct ElementShape {
  std::string shape;
  std::string operands;
  std::size_t holes = 0;
};

constexpr char HOLE = '\x01';

bool continues_name(char c) {
  return c == '_' || c == '.' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') ||
         (c >= 'A' && c <= 'Z') || static_cast<unsigned char>(c) >= 0x80;
}

// The shape of a Go text, or nothing when it holds a rune or raw string literal or a string
// literal with an escape, which the scan does not read.
std::optional<ElementShape> shape_of(std::string_view text) {
  constexpr std::string_view INT_START = "int64(";
  ElementShape element;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '`' || c == '\'' || c == HOLE) return std::nullopt;
    if (c == '"') {
      const std::size_t end = text.find_first_of("\"\\", i + 1);
      if (end == std::string_view::npos || text[end] == '\\') return std::nullopt;
      const std::string_view value = text.substr(i + 1, end - i - 1);
      element.operands += 's';
      element.operands += std::to_string(value.size());
      element.operands += ':';
      element.operands += value;
      element.shape += HOLE;
      element.shape += 's';
      ++element.holes;
      i = end + 1;
      continue;
    }
    if (text.substr(i, INT_START.size()) == INT_START && (i == 0 || !continues_name(text[i - 1]))) {
      std::size_t end = i + INT_START.size();
      const std::size_t digits = end + (end < text.size() && text[end] == '-' ? 1 : 0);
      end = digits;
      while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
      if (end > digits && end < text.size() && text[end] == ')') {
        element.operands += 'i';
        element.operands += text.substr(i + INT_START.size(), end - i - INT_START.size());
        element.operands += ';';
        element.shape += HOLE;
        element.shape += 'i';
        ++element.holes;
        i = end + 1;
        continue;
      }
    }
    element.shape += c;
    ++i;
  }
  return element;
}

// Writes a shape's Go text, each hole the operand at its place in the row of `table` that
// starts at `row`.
void append_filled_shape(std::string& out, std::string_view shape) {
  std::size_t hole = 0;
  for (std::size_t i = 0; i < shape.size(); ++i) {
    if (shape[i] != HOLE) {
      out += shape[i];
      continue;
    }
    out += "table[row+";
    append_number(out, static_cast<std::int64_t>(hole++));
    out += shape[++i] == 'i' ? "].(int64)" : "].(string)";
  }
}
}  // namespace

void ExpressionWriter::list(const ast::ListLiteral& list) {
  std::string constants;
  std::size_t values = 0;
  if (append_constant_list(constants, values, list) && values > LARGE_LITERAL_VALUES) {
    constant_literal("runtime.ConstantList", constants);
    return;
  }
  if (list.elements.size() > LARGE_LITERAL_VALUES) {
    literal_in_parts("runtime.ListOfParts", list.elements.size(),
                     [&](std::size_t i) { expression(list.elements[i]); });
    return;
  }
  out_ += "&[]any{";
  for (std::size_t i = 0; i < list.elements.size(); ++i) {
    if (i > 0) out_ += ", ";
    expression(list.elements[i]);
  }
  out_ += '}';
}

// A pair, the most frequent tuple, is made without the slice of a variadic call; a tuple too
// large for one Go call is built as a large list is.
void ExpressionWriter::tuple(const ast::TupleLiteral& tuple) {
  if (tuple.elements.size() > LARGE_LITERAL_VALUES) {
    out_ += "runtime.TupleOfList(";
    literal_in_parts("runtime.ListOfParts", tuple.elements.size(),
                     [&](std::size_t i) { expression(tuple.elements[i]); });
    out_ += ')';
    return;
  }
  out_ += tuple.elements.size() == 2 ? "runtime.Pair(" : "runtime.NewTuple(";
  for (std::size_t i = 0; i < tuple.elements.size(); ++i) {
    if (i > 0) out_ += ", ";
    expression(tuple.elements[i]);
  }
  out_ += ')';
}

void ExpressionWriter::set(const ast::SetLiteral& set) {
  const auto element = [&](std::size_t i) { expression(set.elements[i]); };
  if (set.elements.size() > LARGE_LITERAL_VALUES) {
    literal_in_parts("runtime.SetOfParts", set.elements.size(), element);
    return;
  }
  out_ += "runtime.SetOf(";
  for (std::size_t i = 0; i < set.elements.size(); ++i) {
    if (i > 0) out_ += ", ";
    element(i);
  }
  out_ += ')';
}

// Go spends kilobytes of memory on each element of a composite literal or argument of a call
// (a constant element becomes a data symbol of its own), and more than linear time on one
// function body: a literal with a million elements would not build. A large literal of
// constants, nested lists and dicts of constants included, is written as one string that the
// runtime reads afresh at each evaluation (see append_constant); any other large literal as
// functions that each append LITERAL_PART_SIZE of its elements, in order, to what the parts
// before them built.
void ExpressionWriter::constant_literal(std::string_view reader, const std::string& constants) {
  out_ += reader;
  out_ += '(';
  append_quoted(out_, constants);
  out_ += ')';
}

void ExpressionWriter::literal_in_parts(std::string_view builder, std::size_t count,
                                        const std::function<void(std::size_t)>& element) {
  // Each element's text is written, then cut out of the line and set in its place below.
  std::vector<std::string> texts(count);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t start = out_.size();
    element(i);
    texts[i] = out_.substr(start);
    out_.resize(start);
  }
  std::vector<std::optional<ElementShape>> shapes(count);
  for (std::size_t i = 0; i < count; ++i) shapes[i] = shape_of(texts[i]);
  const auto same_shape = [&](std::size_t a, std::size_t b) {
    return shapes[a] && shapes[b] && shapes[a]->holes > 0 && shapes[a]->shape == shapes[b]->shape;
  };
  out_ += builder;
  out_ += '(';
  out_ += std::to_string(count);
  for (std::size_t start = 0; start < count;) {
    std::size_t run = start + 1;
    while (run < count && same_shape(start, run)) ++run;
    if (run - start >= MIN_TABLE_RUN) {
      // The run's operands, row after row, read at run time as one list.
      std::string table = "[" + std::to_string((run - start) * shapes[start]->holes) + ";";
      for (std::size_t i = start; i < run; ++i) table += shapes[i]->operands;
      out_ += ", func(elems []any) []any { table := *runtime.ConstantList(";
      append_quoted(out_, table);
      out_ += "); for row := 0; row < len(table); row += ";
      append_number(out_, static_cast<std::int64_t>(shapes[start]->holes));
      out_ += " { elems = append(elems, ";
      append_filled_shape(out_, shapes[start]->shape);
      out_ += ") }; return elems }";
      start = run;
      continue;
    }
    // Elements one by one, up to LITERAL_PART_SIZE of them, until a run that a table makes.
    out_ += ", func(elems []any) []any { return append(elems";
    std::size_t end = start;
    while (end < count && end - start < LITERAL_PART_SIZE) {
      if (end > start) {
        std::size_t next_run = end + 1;
        while (next_run < count && next_run - end < MIN_TABLE_RUN && same_shape(end, next_run)) {
          ++next_run;
        }
        if (next_run - end >= MIN_TABLE_RUN) break;
      }
      out_ += ", ";
      out_ += texts[end];
      ++end;
    }
    out_ += ") }";
    start = end;
  }
  out_ += ')';
}

void ExpressionWriter::dict(const ast::DictLiteral& dict) {
  if (dict.pairs.empty()) {
    out_ += "runtime.NewDict()";
    return;
  }
  // Keys and values take turns, in source order, so that they are evaluated in the order the
  // program wrote them.
  const auto pair = [&](std::size_t i) {
    const ast::DictPair& written = dict.pairs[i / 2];
    expression(i % 2 == 0 ? written.key : written.value);
  };
  std::string constants;
  std::size_t values = 0;
  if (append_constant_dict(constants, values, dict) && values > LARGE_LITERAL_VALUES) {
    constant_literal("runtime.ConstantDict", constants);
    return;
  }
  const std::size_t count = 2 * dict.pairs.size();
  if (count > LARGE_LITERAL_VALUES) {
    literal_in_parts("runtime.DictOfParts", count, pair);
    return;
  }
  out_ += "runtime.DictOf(";
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) out_ += ", ";
    pair(i);
  }
  out_ += ')';
}

void ExpressionWriter::comprehension(const ast::Comprehension& comprehension) {
  // One Go closure makes the whole list, dict or set in nested Go loops, one a clause, each
  // variable read as its loop's value, from the elements gathered in order (a dict's keys and
  // values taking turns), as a literal is made.
  const bool is_dict = comprehension.kind == ast::ComprehensionKind::Dict;
  const int made = ++generator_.label_count;
  out_ += "func() any { var _made";
  append_number(out_, made);
  out_ += " []any; ";
  auto& names = generator_.comprehension_names;
  const std::size_t outside = names.size();
  int open_blocks = 0;
  for (const ast::ComprehensionClause& clause : comprehension.clauses) {
    const int walker = ++generator_.label_count;
    const char* function = loop_start(generator_, in_main_, clause.iterable);
    out_ += "for _loop";
    append_number(out_, walker);
    out_ += " := ";
    if (function != nullptr) {
      out_ += function;
      out_ += '(';
      const auto& call = std::get<ast::CallExpression>(clause.iterable.node);
      for (std::size_t i = 0; i < call.arguments.size(); ++i) {
        if (i > 0) out_ += ", ";
        expression(call.arguments[i]);
      }
      out_ += ')';
    } else {
      out_ += "runtime.Iterate(";
      expression(clause.iterable);
      out_ += ')';
    }
    out_ += "; _loop";
    append_number(out_, walker);
    out_ += ".Next(); { ";
    ++open_blocks;
    names.emplace_back(clause.variable.value, walker);
    for (const ast::Expression& test : clause.conditions) {
      out_ += "if ";
      condition(test);
      out_ += " { ";
      ++open_blocks;
    }
  }
  out_ += "_made";
  append_number(out_, made);
  out_ += " = append(_made";
  append_number(out_, made);
  out_ += ", ";
  expression(*comprehension.element);
  if (is_dict) {
    out_ += ", ";
    expression(*comprehension.value);
  }
  out_ += ')';
  for (; open_blocks > 0; --open_blocks) out_ += " }";
  names.resize(outside);
  if (is_dict || comprehension.kind == ast::ComprehensionKind::Set) {
    out_ += is_dict ? "; return runtime.DictOf(_made" : "; return runtime.SetOf(_made";
    append_number(out_, made);
    out_ += "...) }()";
    return;
  }
  // A list that nothing was appended to is still a list.
  out_ += "; if _made";
  append_number(out_, made);
  out_ += " == nil { _made";
  append_number(out_, made);
  out_ += " = []any{} }; return &_made";
  append_number(out_, made);
  out_ += " }()";
}

}  // namespace orvalite::codegen
