/*
 * Turns a syntax tree into nested parenthesised text by one recursive, append-only walk. The dump
 * overloads at the end create a Dumper, hand it one statement or expression, and take the finished
 * string; a program is dumped statement by statement with a fresh Dumper for each. Statement code
 * passes its nesting depth down through blocks and clauses, which is what indents the lines, while
 * expression code has no depth because it doesn't start a new line. Since everything goes to the
 * end of one shared buffer, the order of calls is the order of the output, and a parenthesis
 * opened by one method may be closed by another.
 */
#include "ast/dump.h"

#include <algorithm>
#include <charconv>
#include <string_view>
#include <variant>

#include "ast/overloaded.h"

namespace orvalite::ast {

namespace {

// Holds the text of one dump while the visiting methods call each other. Separators are written in
// front of an item, so an absent optional part or an empty list leaves no stray space. Who writes
// the closing parenthesis differs: statement, target, type and pattern code closes what it opens
// or leaves it to clause_end or loop_else, while the node arms of expression leave it to the end
// of that method.
class Dumper {
 public:
  // Moves the buffer out instead of copying it, so this is the last call on a Dumper: afterwards
  // the content of out_ is unspecified.
  std::string take() { return std::move(out_); }

  // depth is the level of the line on which the statement's opening parenthesis stands. The caller
  // has already started and indented that line; this method only starts lines for what is nested
  // inside, at depth + 1 or deeper.
  void statement(const Statement& visited, int depth) {
    std::visit(Overloaded{
                   [&](const AssignStatement& node) {
                     open("assign", node.token);
                     // The parts come in the order target, annotation, value, with the annotation
                     // left out when there is none. For `x: int = 1` the result is (assign L:C x
                     // (type L:C int) (int L:C 1)), where L:C stands for a position.
                     text(" ");
                     target(node.target);
                     if (node.type_annotation) {
                       text(" ");
                       type(*node.type_annotation);
                     }
                     text(" ");
                     expression(node.value);
                     text(")");
                   },
                   [&](const ReturnStatement& node) {
                     open("return", node.token);
                     // The helper writes its own leading space, so a return without a value closes
                     // directly after the position, as in (return 3:5).
                     optional_expression(node.value);
                     text(")");
                   },
                   [&](const ExpressionStatement& node) {
                     open("expr", node.token);
                     text(" ");
                     expression(node.expression);
                     text(")");
                   },
                   [&](const FunctionStatement& node) { function(node, depth); },
                   [&](const ErrorContextStatement& node) {
                     open("error_context", node.token);
                     if (node.context.kind) {
                       text(" (kind ");
                       expression(*node.context.kind);
                       text(")");
                     }
                     text(" (message ");
                     expression(node.context.message);
                     text(")");
                     // The body is one statement and not a block, so no (block ...) level appears
                     // around it. The line has to be started here because statement() doesn't do
                     // it.
                     new_line(depth + 1);
                     statement(*node.body, depth + 1);
                     text(")");
                   },
                   [&](const WithStatement& node) {
                     open("with", node.token);
                     text(" ");
                     expression(node.context);
                     if (node.target) {
                       text(" (as ");
                       identifier(*node.target);
                       text(")");
                     }
                     // Also writes the parenthesis that closes (with, which is why none follows
                     // here. Adding one would unbalance the output.
                     clause_end(node.body, depth);
                   },
                   [&](const TryStatement& node) {
                     open("try", node.token);
                     // Uses block and not clause_end, because the handlers and the else and
                     // finally parts still have to go inside the parentheses of the try.
                     block(node.body, depth + 1);
                     for (const ExceptClause& handler : node.handlers) {
                       new_line(depth + 1);
                       open("except", handler.token);
                       // A handler without a type or a name skips these parts, so its head is just
                       // (except line:column, followed by the block.
                       if (handler.exception_type) {
                         text(" ");
                         identifier(*handler.exception_type);
                       }
                       if (handler.name) {
                         text(" (as ");
                         identifier(*handler.name);
                         text(")");
                       }
                       // The handler's head stands at depth + 1, and that is the depth to pass:
                       // clause_end puts the block one level below it. For a try at depth 0 the
                       // except is indented by 2 spaces, its block by 4 and the statements in it
                       // by 6.
                       clause_end(handler.body, depth + 1);
                     }
                     if (node.else_body) {
                       new_line(depth + 1);
                       // Written without a position, since the node holds only the block of the
                       // else part. The block inside still prints the position of its own token.
                       text("(else");
                       clause_end(*node.else_body, depth + 1);
                     }
                     if (node.finally_body) {
                       new_line(depth + 1);
                       text("(finally");
                       clause_end(*node.finally_body, depth + 1);
                     }
                     text(")");
                   },
                   [&](const RaiseStatement& node) {
                     open("raise", node.token);
                     optional_expression(node.value);
                     text(")");
                   },
                   [&](const IfStatement& node) {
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
                   },
                   [&](const ForStatement& node) {
                     open("for", node.token);
                     text(" ");
                     target(node.target);
                     text(" ");
                     expression(*node.iterable);
                     block(node.body, depth + 1);
                     // Closes the parenthesis of the for whether or not there is an else block, so
                     // nothing may be written after it.
                     loop_else(node.else_body, depth);
                   },
                   [&](const WhileStatement& node) {
                     open("while", node.token);
                     text(" ");
                     expression(node.condition);
                     block(node.body, depth + 1);
                     loop_else(node.else_body, depth);
                   },
                   [&](const PassStatement& node) {
                     open("pass", node.token);
                     text(")");
                   },
                   [&](const ScopeStatement& node) {
                     // One node type serves both keywords and only the token's kind tells them
                     // apart: GLOBAL gives global, and every other kind falls to nonlocal.
                     open(node.token.kind == TokenKind::GLOBAL ? "global" : "nonlocal",
                          node.token);
                     for (const Identifier& name : node.names) {
                       text(" ");
                       identifier(name);
                     }
                     text(")");
                   },
                   [&](const AssertStatement& node) {
                     open("assert", node.token);
                     text(" ");
                     expression(node.condition);
                     optional_expression(node.message);
                     text(")");
                   },
                   [&](const BreakStatement& node) {
                     open("break", node.token);
                     text(")");
                   },
                   [&](const ContinueStatement& node) {
                     open("continue", node.token);
                     text(")");
                   },
                   [&](const ClassStatement& node) {
                     open("class", node.token);
                     text(" ");
                     // The class name and its bases are written as bare text and not through
                     // identifier(), so the positions of these names don't show in the output.
                     text(node.name.value);
                     if (!node.bases.empty()) {
                       text(" (bases");
                       for (const Identifier& base : node.bases) {
                         text(" ");
                         text(base.value);
                       }
                       text(")");
                     }
                     // Methods hang directly under the class, one per line, with no block between.
                     // The same function() writes them as writes a free-standing function, only
                     // one level deeper.
                     for (const FunctionStatement& method : node.methods) {
                       new_line(depth + 1);
                       function(method, depth + 1);
                     }
                     text(")");
                   },
                   [&](const MatchStatement& node) {
                     open("match", node.token);
                     text(" ");
                     expression(node.subject);
                     for (const MatchCase& arm : node.cases) {
                       new_line(depth + 1);
                       open("case", arm.token);
                       text(" ");
                       pattern(arm.pattern);
                       // The guard belongs to the head of the case, so it is written on the same
                       // line, before clause_end starts the block and closes the case.
                       if (arm.guard) {
                         text(" (if ");
                         expression(*arm.guard);
                         text(")");
                       }
                       clause_end(arm.body, depth + 1);
                     }
                     text(")");
                   },
                   [&](const ImportStatement& node) {
                     // Both import forms share a node, and the token's kind picks the head. The
                     // module, the names and the alias are written as text only, so the
                     // statement's token gives the one position here.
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
                   },
                   [&](const EnumStatement& node) {
                     open("enum", node.token);
                     text(" ");
                     text(node.name.value);
                     for (const EnumMember& member : node.members) {
                       new_line(depth + 1);
                       // A member has its name as text and no position. Without a value it is
                       // closed directly after the name, as in (member RED).
                       text("(member ");
                       text(member.name);
                       optional_expression(member.value);
                       text(")");
                     }
                     text(")");
                   },
                   [&](const ProtocolStatement& node) {
                     open("protocol", node.token);
                     text(" ");
                     text(node.name.value);
                     for (const ProtocolMethod& method : node.methods) {
                       new_line(depth + 1);
                       // A protocol's method has a signature but no block, so the whole method
                       // fits on one line, unlike the output of function().
                       text("(method ");
                       text(method.name);
                       text(" ");
                       parameters(method.parameters);
                       return_type(method.return_type);
                       text(")");
                     }
                     text(")");
                   },
               },
               visited.node);
  }

  // The arms below open a node and write its parts but leave it open; the one closing parenthesis
  // comes after the visit. A new arm must follow this, and must close only the inner groups it
  // opens itself, such as (pair or (spec.
  void expression(const Expression& visited) {
    std::visit(Overloaded{
                   [&](const Identifier& node) {
                     open("ident", node.token);
                     text(" ");
                     text(node.value);
                   },
                   [&](const IntegerLiteral& node) {
                     open("int", node.token);
                     text(" ");
                     text(std::to_string(node.value));
                   },
                   [&](const FloatLiteral& node) {
                     open("float", node.token);
                     char digits[32];
                     // Without a format argument, to_chars gives the shortest digits that read
                     // back as the same value, whatever the locale. For a double that takes at
                     // most 24 characters, so the buffer has room. A whole number has no decimal
                     // point: 1.0 comes out as 1, and only the head float tells it from an
                     // integer.
                     auto result = std::to_chars(digits, digits + sizeof digits, node.value);
                     text(" ");
                     // to_chars writes no terminating zero, so the length has to come from the end
                     // pointer it returns. For the text 0.5 that is 3.
                     text(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
                   },
                   [&](const StringLiteral& node) {
                     open(node.token.kind == TokenKind::TRIPLE_STRING ? "triple_string" : "string",
                          node.token);
                     text(" ");
                     quoted(node.value);
                   },
                   [&](const FStringLiteral& node) {
                     open("fstring", node.token);
                     for (const FStringPart& part : node.parts) {
                       text(" ");
                       fstring_part(part);
                     }
                   },
                   [&](const BooleanLiteral& node) {
                     open("bool", node.token);
                     text(node.value ? " True" : " False");
                   },
                   [&](const NoneLiteral& node) { open("none", node.token); },
                   [&](const SelfExpression& node) { open("self", node.token); },
                   [&](const PrefixExpression& node) {
                     open("prefix", node.token);
                     text(" ");
                     text(node.op);
                     text(" ");
                     expression(*node.right);
                   },
                   [&](const InfixExpression& node) {
                     open("infix", node.token);
                     text(" ");
                     text(node.op);
                     text(" ");
                     expression(*node.left);
                     text(" ");
                     expression(*node.right);
                   },
                   [&](const CallExpression& node) {
                     open("call", node.token);
                     text(" ");
                     expression(*node.function);
                     for (std::size_t i = 0; i < node.arguments.size(); ++i) {
                       // unpacked holds the indices of the arguments written with a star, and
                       // binary_search needs them in ascending order. For f(a, *b) it holds 1: at
                       // i = 0 the search fails and a plain space is written, at i = 1 it succeeds
                       // and the star is added.
                       const bool unpacked = std::binary_search(node.unpacked.begin(),
                                                                node.unpacked.end(), i);
                       text(unpacked ? " *" : " ");
                       expression(node.arguments[i]);
                     }
                     for (const KeywordArgument& keyword : node.keywords) {
                       text(" (");
                       // A keyword argument without a name is a ** unpacking. So f(k=1, **d) gives
                       // the groups (k=(int L:C 1)) and (**(ident L:C d)). The temporary string
                       // lives until text() returns, which is long enough because text() copies
                       // the characters.
                       text(keyword.name ? keyword.name->value + "=" : std::string("**"));
                       expression(keyword.value);
                       text(")");
                     }
                   },
                   [&](const ListLiteral& node) { elements("list", node.token, node.elements); },
                   [&](const TupleLiteral& node) { elements("tuple", node.token, node.elements); },
                   [&](const SetLiteral& node) { elements("set", node.token, node.elements); },
                   [&](const DictLiteral& node) {
                     open("dict", node.token);
                     for (const DictPair& pair : node.pairs) {
                       text(" (pair ");
                       expression(pair.key);
                       text(" ");
                       expression(pair.value);
                       text(")");
                     }
                   },
                   [&](const IndexExpression& node) {
                     open("index", node.token);
                     text(" ");
                     expression(*node.left);
                     text(" ");
                     expression(*node.index);
                   },
                   [&](const OrvExpression& node) {
                     open("orv", node.token);
                     text(" ");
                     expression(*node.expression);
                   },
                   [&](const AwaitExpression& node) {
                     open("await", node.token);
                     text(" ");
                     expression(*node.expression);
                   },
                   [&](const MemberExpression& node) {
                     open("member", node.token);
                     text(" ");
                     expression(*node.object);
                     text(" ");
                     identifier(node.property);
                   },
                   [&](const SliceExpression& node) {
                     open("slice", node.token);
                     text(" ");
                     expression(*node.object);
                     // The loop goes over pointers, so the bounds aren't copied. The three slots
                     // are all written, in the order start, stop, step, with _ for an absent one;
                     // without it a[1:] and a[:1] would look alike. The first ends in (int L:C 1)
                     // _ _ and the second in _ (int L:C 1) _.
                     for (const OptionalBox<Expression>* bound :
                          {&node.start, &node.stop, &node.step}) {
                       if (*bound) {
                         text(" ");
                         expression(**bound);
                       } else {
                         text(" _");
                       }
                     }
                   },
                   [&](const ComparisonChain& node) {
                     open("chain", node.token);
                     text(" ");
                     expression(*node.first);
                     // Each link adds its operator and right operand only, since its left operand
                     // is the one written just before. For a < b < c the identifiers are written
                     // once each, with the operators between them.
                     for (const ComparisonLink& link : node.links) {
                       text(" ");
                       text(link.op);
                       text(" ");
                       expression(*link.right);
                     }
                   },
                   [&](const LambdaExpression& node) {
                     open("lambda", node.token);
                     text(" ");
                     parameters(node.parameters);
                     text(" ");
                     expression(*node.body);
                   },
                   [&](const Comprehension& node) {
                     switch (node.kind) {
                       case ComprehensionKind::List:
                         open("list_comprehension", node.token);
                         break;
                       case ComprehensionKind::Dict:
                         open("dict_comprehension", node.token);
                         break;
                       case ComprehensionKind::Set:
                         open("set_comprehension", node.token);
                         break;
                       case ComprehensionKind::Generator:
                         open("generator", node.token);
                         break;
                     }
                     text(" ");
                     expression(*node.element);
                     // Present when the comprehension yields pairs: element is then the key and
                     // this is the value, written side by side without a (pair group.
                     if (node.value) {
                       text(" ");
                       expression(*node.value);
                     }
                     // Clauses follow the element in their stored order, outermost loop first.
                     // They are nested groups inside the still open comprehension, so each is
                     // closed here, after its conditions.
                     for (const ComprehensionClause& clause : node.clauses) {
                       text(" ");
                       open("for", clause.token);
                       text(" ");
                       identifier(clause.variable);
                       text(" ");
                       expression(clause.iterable);
                       for (const Expression& condition : clause.conditions) {
                         text(" (if ");
                         expression(condition);
                         text(")");
                       }
                       text(")");
                     }
                   },
                   [&](const ConditionalExpression& node) {
                     open("conditional", node.token);
                     text(" ");
                     // The condition is written first, then the two branches, which differs from
                     // the source order of `a if c else b`. That example gives c, a, b.
                     expression(*node.condition);
                     text(" ");
                     expression(*node.consequence);
                     text(" ");
                     expression(*node.alternative);
                   },
               },
               visited.node);
    text(")");
  }

 private:
  // Copies the characters into the buffer, so a view of a temporary or of a local array is fine as
  // an argument.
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

  // Leaves the parenthesis open like the other arms of expression(), which closes it. It is
  // therefore not usable from statement code as it stands. An empty list gives (list L:C).
  void elements(std::string_view head, const NodeToken& token,
                const std::vector<Expression>& elements) {
    open(head, token);
    for (const Expression& element : elements) {
      text(" ");
      expression(element);
    }
  }

  // Two spaces per level, so depth 2 gives a line break and 4 spaces. depth must not be negative,
  // because the cast would turn it into a huge count; it starts at 0 and only grows on the way
  // down.
  void new_line(int depth) {
    out_ += '\n';
    out_.append(static_cast<std::size_t>(depth) * 2, ' ');
  }

  // Escaping line breaks keeps an expression on one line even if its string spans several. The
  // backslash is escaped too, so that a line break, written \n, differs from a backslash followed
  // by the letter n, written \\n. Other characters, control characters and non-ASCII bytes
  // included, pass through unchanged.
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

  // A name as its text alone; an attribute or element with what it is taken from.
  void target(const Target& visited) {
    // Unlike in expression(), each arm closes its own parenthesis here, because a plain name is
    // written without any.
    std::visit(Overloaded{
                   [&](const Identifier& node) { text(node.value); },
                   [&](const AttributeTarget& node) {
                     open("attribute", node.token);
                     text(" ");
                     expression(*node.object);
                     text(" ");
                     identifier(node.attribute);
                     text(")");
                   },
                   [&](const ElementTarget& node) {
                     open("element", node.token);
                     text(" ");
                     expression(*node.object);
                     text(" ");
                     expression(*node.index);
                     text(")");
                   },
                   [&](const TupleTarget& node) {
                     open("unpack", node.token);
                     for (std::size_t i = 0; i < node.elements.size(); ++i) {
                       // starred is the index of the element that takes the remaining values. For
                       // `a, *b, c` it is 1, which gives (unpack L:C a *b c). Elements are targets
                       // themselves, so nested unpacking recurses.
                       text(node.starred == i ? " *" : " ");
                       target(node.elements[i]);
                     }
                     text(")");
                   },
               },
               visited.node);
  }

  // Gives the same text as the identifier arm of expression(), but with its closing parenthesis.
  // It is for nodes that hold an Identifier directly and not wrapped in an Expression.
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
      // The parameter hides the method of the same name, so the recursive call needs this->. For
      // dict[str, int] the arguments nest as (type L:C dict (type L:C str) (type L:C int)).
      this->type(argument);
    }
    text(")");
  }

  void parameters(const std::vector<Parameter>& parameters) {
    text("(params");
    for (const Parameter& parameter : parameters) {
      text(" (param ");
      // The marker goes in front of the name's group, so *args is written (param *(ident L:C
      // args)). An ordinary parameter has no marker.
      switch (parameter.kind) {
        case ParameterKind::Positional:
          break;
        case ParameterKind::KeywordOnly:
          text("keyword-only ");
          break;
        case ParameterKind::VarPositional:
          text("*");
          break;
        case ParameterKind::VarKeyword:
          text("**");
          break;
      }
      identifier(parameter.name);
      if (parameter.type_annotation) {
        text(" ");
        type(*parameter.type_annotation);
      }
      if (parameter.default_value) {
        text(" (default ");
        expression(*parameter.default_value);
        text(")");
      }
      text(")");
    }
    text(")");
  }

  // A template so that functions and protocol methods can both pass their return type in whatever
  // optional wrapper they use. It needs only a test for presence and a dereference that gives a
  // TypeAnnotation.
  template <typename Optional>
  void return_type(const Optional& type) {
    if (!type) return;
    text(" (returns ");
    this->type(*type);
    text(")");
  }

  // Text as a quoted string; a placeholder as (placeholder line:column expression [!conversion]
  // [(spec part...)]).
  void fstring_part(const FStringPart& part) {
    std::visit(Overloaded{
                   [&](const FStringText& literal) { quoted(literal.value); },
                   [&](const FStringPlaceholder& placeholder) {
                     open("placeholder", placeholder.token);
                     text(" ");
                     expression(*placeholder.expression);
                     // conversion holds the letter without its exclamation mark, which is added
                     // here. An empty string means that the placeholder has none.
                     if (!placeholder.conversion.empty()) {
                       text(" !");
                       text(placeholder.conversion);
                     }
                     if (!placeholder.format_spec.empty()) {
                       text(" (spec");
                       for (const FormatSpecPart& spec_part : placeholder.format_spec) {
                         text(" ");
                         format_spec_part(spec_part);
                       }
                       text(")");
                     }
                     text(")");
                   },
               },
               part);
  }

  // Literal text is quoted and a nested field is a bare expression, so the two can't be confused.
  // The spec in {x:{w}.2f} becomes (spec (ident L:C w) ".2f").
  void format_spec_part(const FormatSpecPart& part) {
    std::visit(Overloaded{
                   [&](const FStringText& literal) { quoted(literal.value); },
                   [&](const FormatSpecField& field) { expression(*field.expression); },
               },
               part);
  }

  void optional_expression(const std::optional<Expression>& value) {
    if (!value) return;
    text(" ");
    expression(*value);
  }

  // depth is the level of the block's own line, not of the statement that owns it, so callers pass
  // their depth + 1. An if at depth 0 has its block indented by 2 spaces and the statements in it
  // by 4. An empty block is just its head and a closing parenthesis.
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
    // depth is the level of the clause's head. The second parenthesis written here closes that
    // head, which the caller opened.
    block(body, depth + 1);
    text(")");
  }

  void pattern(const Pattern& pattern) {
    std::visit(Overloaded{
                   [&](const LiteralPattern& node) {
                     // A literal and a capture have no position of their own in the output; the
                     // expression or identifier inside shows it.
                     text("(literal ");
                     expression(node.value);
                     text(")");
                   },
                   [&](const WildcardPattern& node) {
                     open("wildcard", node.token);
                     text(")");
                   },
                   [&](const IdentifierPattern& node) {
                     text("(capture ");
                     identifier(node.name);
                     text(")");
                   },
                   [&](const OrPattern& node) {
                     open("or", node.token);
                     patterns(node.alternatives);
                     text(")");
                   },
                   [&](const StarPattern& node) {
                     open("star", node.token);
                     // A star without a name binds nothing and is written as (star L:C).
                     if (node.name) {
                       text(" ");
                       identifier(*node.name);
                     }
                     text(")");
                   },
                   [&](const SequencePattern& node) {
                     open("sequence", node.token);
                     patterns(node.elements);
                     text(")");
                   },
                   [&](const ClassPattern& node) {
                     open("class", node.token);
                     text(" ");
                     text(node.class_name.value);
                     // Positional patterns come first, then each keyword pattern in a group headed
                     // by its attribute name. Point(0, y=b) gives (class L:C Point (literal (int
                     // L:C 0)) (y (capture (ident L:C b)))).
                     patterns(node.positional);
                     for (const KeywordPattern& attribute : node.attributes) {
                       text(" (");
                       text(attribute.attribute.value);
                       text(" ");
                       // this-> is needed because the parameter of this method hides the method's
                       // name.
                       this->pattern(*attribute.pattern);
                       text(")");
                     }
                     text(")");
                   },
                   [&](const AsPattern& node) {
                     open("as", node.token);
                     text(" ");
                     this->pattern(*node.pattern);
                     text(" ");
                     identifier(node.name);
                     text(")");
                   },
               },
               pattern.node);
  }

  void patterns(const std::vector<Pattern>& list) {
    for (const Pattern& element : list) {
      text(" ");
      pattern(element);
    }
  }

  // The else block of a loop, then the loop's closing parenthesis.
  void loop_else(const OptionalBox<BlockStatement>& else_body, int depth) {
    // depth is the level of the loop itself, so the else stands at depth + 1, in line with the
    // loop's block, and its own block goes one level deeper.
    if (else_body) {
      new_line(depth + 1);
      text("(else");
      clause_end(*else_body, depth + 1);
    }
    text(")");
  }

  // Serves function statements and the methods of a class. It starts no line for its head, so the
  // caller must have done that; the signature stays on the head's line and the body follows at
  // depth + 1.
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

  std::string out_;
};

}  // namespace

// Every statement starts again at depth 0 and is followed by a line break, the last one too. An
// empty program gives an empty string.
std::string dump(const Program& program) {
  std::string out;
  for (const Statement& statement : program.statements) {
    out += dump(statement);
    out += '\n';
  }
  return out;
}

// The result has no line break at its end, unlike the dump of a program that holds the same
// statement.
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
