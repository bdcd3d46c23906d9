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
          [](const ast::OneOf<ast::Identifier, ast::FStringLiteral, ast::PrefixExpression,
                              ast::InfixExpression, ast::CallExpression, ast::IndexExpression,
                              ast::OrvExpression, ast::AwaitExpression, ast::MemberExpression,
                              ast::SelfExpression> auto&) { return false; },
      },
      written->node);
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
  out_ += builder;
  out_ += '(';
  out_ += std::to_string(count);
  for (std::size_t start = 0; start < count; start += LITERAL_PART_SIZE) {
    out_ += ", func(elems []any) []any { return append(elems";
    for (std::size_t i = start; i < std::min(count, start + LITERAL_PART_SIZE); ++i) {
      out_ += ", ";
      element(i);
    }
    out_ += ") }";
  }
  out_ += ')';
}

void ExpressionWriter::dict(const ast::DictLiteral& dict) {
  if (dict.pairs.empty()) {
    out_ += "runtime.NewDict()";
    return;
  }
  // Keys and values take turns, in source order; a key that is not a string literal becomes
  // its text where it stands, so that the pairs are read in the order the program wrote them.
  const auto pair = [&](std::size_t i) {
    const ast::Expression& key = dict.pairs[i / 2].key;
    if (i % 2 == 1) {
      expression(dict.pairs[i / 2].value);
    } else if (const auto* text = std::get_if<ast::StringLiteral>(&key.node)) {
      append_quoted(out_, text->value);
    } else {
      out_ += "runtime.Key(";
      expression(key);
      out_ += ')';
    }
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

}  // namespace orvalite::codegen
