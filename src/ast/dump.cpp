#include "ast/dump.h"

#include <charconv>
#include <string_view>
#include <type_traits>

namespace orvalite::ast {

namespace {

template <typename>
[[maybe_unused]] constexpr bool always_false = false;

class Dumper {
 public:
  std::string take() { return std::move(out_); }

  void statement(const Statement& statement, int depth) {
    std::visit([&](const auto& node) { write_statement(node, depth); }, statement.node);
  }

  void expression(const Expression& expression) {
    std::visit([&](const auto& node) { write_expression(node); }, expression.node);
  }

 private:
  void text(std::string_view text) { out_ += text; }

  // "(head line:column"; the caller writes the rest and the closing parenthesis.
  void open(std::string_view head, const NodeToken& token) {
    out_ += '(';
    out_ += head;
    out_ += ' ';
    out_ += std::to_string(token.line);
    out_ += ':';
    out_ += std::to_string(token.column);
  }

  void new_line(int depth) {
    out_ += '\n';
    out_.append(static_cast<std::size_t>(depth) * 2, ' ');
  }

  void quoted(std::string_view value) {
    out_ += '"';
    for (char c : value) {
      switch (c) {
        case '"':
          out_ += "\\\"";
          break;
        case '\\':
          out_ += "\\\\";
          break;
        case '\n':
          out_ += "\\n";
          break;
        case '\r':
          out_ += "\\r";
          break;
        case '\t':
          out_ += "\\t";
          break;
        default:
          out_ += c;
      }
    }
    out_ += '"';
  }

  void identifier(const Identifier& identifier) {
    open("ident", identifier.token);
    text(" ");
    text(identifier.value);
    text(")");
  }

  void type(const TypeAnnotation& type) {
    open("type", type.token);
    text(" ");
    text(type.name);
    for (const TypeAnnotation& argument : type.type_arguments) {
      text(" ");
      this->type(argument);
    }
    text(")");
  }

  void parameters(const std::vector<Parameter>& parameters) {
    text("(params");
    for (const Parameter& parameter : parameters) {
      text(" (param ");
      identifier(parameter.name);
      if (parameter.type_annotation) {
        text(" ");
        type(*parameter.type_annotation);
      }
      text(")");
    }
    text(")");
  }

  template <typename Optional>
  void return_type(const Optional& type) {
    if (!type) return;
    text(" (returns ");
    this->type(*type);
    text(")");
  }

  void optional_expression(const std::optional<Expression>& value) {
    if (!value) return;
    text(" ");
    expression(*value);
  }

  void block(const BlockStatement& block, int depth) {
    new_line(depth);
    open("block", block.token);
    for (const Statement& child : block.statements) {
      new_line(depth + 1);
      statement(child, depth + 1);
    }
    text(")");
  }

  // A clause of a compound statement: "(head [line:column] ..." then its block.
  void clause_end(const BlockStatement& body, int depth) {
    block(body, depth + 1);
    text(")");
  }

  void pattern(const Pattern& pattern) {
    std::visit(
        [&](const auto& node) {
          using T = std::decay_t<decltype(node)>;
          if constexpr (std::is_same_v<T, LiteralPattern>) {
            text("(literal ");
            expression(node.value);
            text(")");
          } else if constexpr (std::is_same_v<T, WildcardPattern>) {
            open("wildcard", node.token);
            text(")");
          } else {
            text("(capture ");
            identifier(node.name);
            text(")");
          }
        },
        pattern);
  }

  void function(const FunctionStatement& function, int depth) {
    open("function", function.token);
    text(" ");
    text(function.name.value);
    if (function.is_async) text(" async");
    text(" ");
    parameters(function.parameters);
    return_type(function.return_type);
    block(function.body, depth + 1);
    text(")");
  }

  template <typename T>
  void write_statement(const T& node, int depth) {
    if constexpr (std::is_same_v<T, AssignStatement>) {
      open("assign", node.token);
      text(" ");
      text(node.name.value);
      if (node.type_annotation) {
        text(" ");
        type(*node.type_annotation);
      }
      text(" ");
      expression(node.value);
      text(")");
    } else if constexpr (std::is_same_v<T, AttributeAssignStatement>) {
      open("attr_assign", node.token);
      text(" ");
      expression(*node.object);
      text(" ");
      identifier(node.attribute);
      text(" ");
      expression(node.value);
      text(")");
    } else if constexpr (std::is_same_v<T, ReturnStatement>) {
      open("return", node.token);
      optional_expression(node.value);
      text(")");
    } else if constexpr (std::is_same_v<T, ExpressionStatement>) {
      open("expr", node.token);
      text(" ");
      expression(node.expression);
      text(")");
    } else if constexpr (std::is_same_v<T, FunctionStatement>) {
      function(node, depth);
    } else if constexpr (std::is_same_v<T, ErrorContextStatement>) {
      open("error_context", node.token);
      if (node.context.kind) {
        text(" (kind ");
        expression(*node.context.kind);
        text(")");
      }
      text(" (message ");
      expression(node.context.message);
      text(")");
      new_line(depth + 1);
      statement(*node.body, depth + 1);
      text(")");
    } else if constexpr (std::is_same_v<T, WithStatement>) {
      open("with", node.token);
      text(" ");
      expression(node.context);
      if (node.target) {
        text(" (as ");
        identifier(*node.target);
        text(")");
      }
      clause_end(node.body, depth);
    } else if constexpr (std::is_same_v<T, TryStatement>) {
      open("try", node.token);
      block(node.body, depth + 1);
      for (const ExceptClause& handler : node.handlers) {
        new_line(depth + 1);
        open("except", handler.token);
        if (handler.exception_type) {
          text(" ");
          identifier(*handler.exception_type);
        }
        if (handler.name) {
          text(" (as ");
          identifier(*handler.name);
          text(")");
        }
        clause_end(handler.body, depth + 1);
      }
      if (node.else_body) {
        new_line(depth + 1);
        text("(else");
        clause_end(*node.else_body, depth + 1);
      }
      if (node.finally_body) {
        new_line(depth + 1);
        text("(finally");
        clause_end(*node.finally_body, depth + 1);
      }
      text(")");
    } else if constexpr (std::is_same_v<T, RaiseStatement>) {
      open("raise", node.token);
      optional_expression(node.value);
      text(")");
    } else if constexpr (std::is_same_v<T, IfStatement>) {
      open("if", node.token);
      text(" ");
      expression(*node.condition);
      block(node.consequence, depth + 1);
      for (const ElifClause& clause : node.elif_clauses) {
        new_line(depth + 1);
        open("elif", clause.token);
        text(" ");
        expression(clause.condition);
        clause_end(clause.body, depth + 1);
      }
      if (node.alternative) {
        new_line(depth + 1);
        text("(else");
        clause_end(*node.alternative, depth + 1);
      }
      text(")");
    } else if constexpr (std::is_same_v<T, ForStatement>) {
      open("for", node.token);
      text(" ");
      identifier(node.variable);
      text(" ");
      expression(*node.iterable);
      clause_end(node.body, depth);
    } else if constexpr (std::is_same_v<T, WhileStatement>) {
      open("while", node.token);
      text(" ");
      expression(node.condition);
      clause_end(node.body, depth);
    } else if constexpr (std::is_same_v<T, BreakStatement>) {
      open("break", node.token);
      text(")");
    } else if constexpr (std::is_same_v<T, ContinueStatement>) {
      open("continue", node.token);
      text(")");
    } else if constexpr (std::is_same_v<T, ClassStatement>) {
      open("class", node.token);
      text(" ");
      text(node.name.value);
      for (const FunctionStatement& method : node.methods) {
        new_line(depth + 1);
        function(method, depth + 1);
      }
      text(")");
    } else if constexpr (std::is_same_v<T, MatchStatement>) {
      open("match", node.token);
      text(" ");
      expression(node.subject);
      for (const MatchCase& arm : node.cases) {
        new_line(depth + 1);
        open("case", arm.token);
        text(" ");
        pattern(arm.pattern);
        clause_end(arm.body, depth + 1);
      }
      text(")");
    } else if constexpr (std::is_same_v<T, ImportStatement>) {
      open(node.token.kind == TokenKind::FROM ? "from" : "import", node.token);
      text(" ");
      text(node.module);
      for (const std::string& name : node.names) {
        text(" ");
        text(name);
      }
      if (node.alias) {
        text(" (as ");
        text(*node.alias);
        text(")");
      }
      text(")");
    } else if constexpr (std::is_same_v<T, EnumStatement>) {
      open("enum", node.token);
      text(" ");
      text(node.name.value);
      for (const EnumMember& member : node.members) {
        new_line(depth + 1);
        text("(member ");
        text(member.name);
        optional_expression(member.value);
        text(")");
      }
      text(")");
    } else if constexpr (std::is_same_v<T, ProtocolStatement>) {
      open("protocol", node.token);
      text(" ");
      text(node.name.value);
      for (const ProtocolMethod& method : node.methods) {
        new_line(depth + 1);
        text("(method ");
        text(method.name);
        text(" ");
        parameters(method.parameters);
        return_type(method.return_type);
        text(")");
      }
      text(")");
    } else {
      static_assert(always_false<T>, "every statement has a dump");
    }
  }

  template <typename T>
  void write_expression(const T& node) {
    if constexpr (std::is_same_v<T, Identifier>) {
      identifier(node);
      return;
    } else if constexpr (std::is_same_v<T, IntegerLiteral>) {
      open("int", node.token);
      text(" ");
      text(std::to_string(node.value));
    } else if constexpr (std::is_same_v<T, FloatLiteral>) {
      open("float", node.token);
      char digits[32];
      auto result = std::to_chars(digits, digits + sizeof digits, node.value);
      text(" ");
      text(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
    } else if constexpr (std::is_same_v<T, StringLiteral>) {
      open(node.token.kind == TokenKind::TRIPLE_STRING ? "triple_string" : "string", node.token);
      text(" ");
      quoted(node.value);
    } else if constexpr (std::is_same_v<T, FStringLiteral>) {
      open("fstring", node.token);
      text(" ");
      quoted(node.value);
    } else if constexpr (std::is_same_v<T, BooleanLiteral>) {
      open("bool", node.token);
      text(node.value ? " True" : " False");
    } else if constexpr (std::is_same_v<T, NoneLiteral>) {
      open("none", node.token);
    } else if constexpr (std::is_same_v<T, SelfExpression>) {
      open("self", node.token);
    } else if constexpr (std::is_same_v<T, PrefixExpression>) {
      open("prefix", node.token);
      text(" ");
      text(node.op);
      text(" ");
      expression(*node.right);
    } else if constexpr (std::is_same_v<T, InfixExpression>) {
      open("infix", node.token);
      text(" ");
      text(node.op);
      text(" ");
      expression(*node.left);
      text(" ");
      expression(*node.right);
    } else if constexpr (std::is_same_v<T, CallExpression>) {
      open("call", node.token);
      text(" ");
      expression(*node.function);
      for (const Expression& argument : node.arguments) {
        text(" ");
        expression(argument);
      }
    } else if constexpr (std::is_same_v<T, ListLiteral>) {
      open("list", node.token);
      for (const Expression& element : node.elements) {
        text(" ");
        expression(element);
      }
    } else if constexpr (std::is_same_v<T, DictLiteral>) {
      open("dict", node.token);
      for (const DictPair& pair : node.pairs) {
        text(" (pair ");
        expression(pair.key);
        text(" ");
        expression(pair.value);
        text(")");
      }
    } else if constexpr (std::is_same_v<T, IndexExpression>) {
      open("index", node.token);
      text(" ");
      expression(*node.left);
      text(" ");
      expression(*node.index);
    } else if constexpr (std::is_same_v<T, OrvExpression>) {
      open("orv", node.token);
      text(" ");
      expression(*node.expression);
    } else if constexpr (std::is_same_v<T, AwaitExpression>) {
      open("await", node.token);
      text(" ");
      expression(*node.expression);
    } else if constexpr (std::is_same_v<T, MemberExpression>) {
      open("member", node.token);
      text(" ");
      expression(*node.object);
      text(" ");
      identifier(node.property);
    } else {
      static_assert(always_false<T>, "every expression has a dump");
    }
    text(")");
  }

  std::string out_;
};

}  // namespace

std::string dump(const Program& program) {
  std::string out;
  for (const Statement& statement : program.statements) {
    out += dump(statement);
    out += '\n';
  }
  return out;
}

std::string dump(const Statement& statement) {
  Dumper dumper;
  dumper.statement(statement, 0);
  return dumper.take();
}

std::string dump(const Expression& expression) {
  Dumper dumper;
  dumper.expression(expression);
  return dumper.take();
}

}  // namespace orvalite::ast
