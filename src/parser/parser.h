#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ast/ast.h"
#include "lexer/lexer.h"

namespace orvalite {

// Builds the syntax tree from the lexer's tokens with a two-token window (current and next),
// collecting messages instead of stopping.
class Parser {
 public:
  explicit Parser(Lexer lexer);

  ast::Program parse_program();
  const std::vector<Diagnostic>& errors() const { return errors_; }

  // Deeper nesting than this is reported instead of parsed, so that no input can exhaust the
  // stack of the parser or of the phases that walk the tree recursively.
  static constexpr int MAX_NESTING = 1000;
  // A chain of binary operators in one expression (`1 + 2 + 3 ...`) nests the tree as deep as
  // it is long too, on one side: the driver runs the phases on a stack that this many fit in.
  static constexpr std::size_t MAX_CHAIN_LINKS = 250'000;
  // The binding power every full expression is parsed at.
  static constexpr Precedence LOWEST = Precedence::LOWEST;

 private:
  friend std::optional<ast::Expression> parse_expression_text(std::string_view text,
                                                              int enclosing_depth);

  using PrefixParser = std::optional<ast::Expression> (Parser::*)();
  using InfixParser = std::optional<ast::Expression> (Parser::*)(ast::Expression&& left);

  // Token window.
  void next_token();
  const Token& cur() const { return window_[cur_slot_]; }
  const Token& peek() const { return window_[cur_slot_ ^ 1]; }
  bool cur_is(TokenKind kind) const { return cur().kind == kind; }
  bool peek_is(TokenKind kind) const { return peek().kind == kind; }
  bool expect_peek(TokenKind kind);
  // expect_peek for a name: a reserved word there is reported as one.
  bool expect_peek_name();
  void peek_error(TokenKind expected);
  void reserved_word_error(const Token& word);
  // The current token cannot start an expression.
  void no_prefix_error();
  // Records a message that names the token's position at its end, unless the line already has
  // one; tells whether it did.
  bool error_at(std::string text, const ast::NodeToken& token,
                DiagnosticKind kind = DiagnosticKind::Syntax);
  // Records the lexer's report on a token (a string left open), once, as the token comes in.
  void note_lexer_error(const Token& token);

  // Expressions.
  std::optional<ast::Expression> parse_expression(Precedence precedence);
  static PrefixParser prefix_parser(TokenKind kind);
  static InfixParser infix_parser(TokenKind kind);
  std::optional<ast::Expression> parse_identifier();
  std::optional<ast::Expression> parse_number();
  std::optional<ast::Expression> parse_string();
  std::optional<ast::Expression> parse_fstring();
  std::optional<ast::Expression> parse_boolean();
  std::optional<ast::Expression> parse_none();
  std::optional<ast::Expression> parse_self();
  std::optional<ast::Expression> parse_sign();
  std::optional<ast::Expression> parse_not();
  std::optional<ast::Expression> parse_orv();
  std::optional<ast::Expression> parse_await();
  std::optional<ast::Expression> parse_grouped();
  // Parses the elements after the first of a tuple: each `, element` up to the token end,
  // before which a trailing comma may stand; false when an element fails to parse.
  bool parse_more_elements(std::vector<ast::Expression>& elements, TokenKind end);
  // An expression, or a bare tuple when a comma follows it (`return a, b`, `x = 1, 2`).
  std::optional<ast::Expression> parse_expression_or_tuple();
  std::optional<ast::Expression> parse_list();
  std::optional<ast::Expression> parse_dict();
  std::optional<ast::Expression> parse_infix(ast::Expression&& left);
  // The text of the binary operator at the current token, passing over the `not` of `is not`
  // and the `in` of `not in`.
  std::optional<std::string> infix_operator();
  std::optional<ast::Expression> parse_member(ast::Expression&& left);
  std::optional<ast::Expression> parse_call(ast::Expression&& left);
  std::optional<ast::Expression> parse_index(ast::Expression&& left);
  std::optional<ast::Expression> parse_conditional(ast::Expression&& left);
  std::optional<ast::Expression> parse_lambda();
  // The `for` clauses after a comprehension's element (and a dict's value), on the element's
  // last token, up to the bracket that ends it.
  std::optional<ast::Expression> parse_comprehension(const ast::NodeToken& token,
                                                     ast::ComprehensionKind kind,
                                                     ast::Expression&& element,
                                                     ast::OptionalBox<ast::Expression>&& value,
                                                     TokenKind end);
  // The optional bound of a slice at the current token, which stays on the bound's last token;
  // none, leaving the current token, when the next token is `:` or `]`.
  std::optional<ast::OptionalBox<ast::Expression>> parse_slice_bound();

  // Statements.
  // The statement at the current token, which must be the whole of its line.
  std::optional<ast::Statement> parse_line();
  // Ends a line: whether it failed is kept for the start of the next one.
  void end_line();
  std::optional<ast::Statement> parse_statement();
  ast::BlockStatement parse_block();
  ast::BlockStatement parse_body();
  std::optional<ast::TypeAnnotation> parse_type();
  std::optional<ast::TypeAnnotation> parse_type_alternative();
  std::optional<ast::TypeAnnotation> parse_type_ellipsis();
  std::optional<ast::Statement> parse_assignment();
  std::optional<ast::Statement> parse_expression_statement();
  std::optional<ast::Statement> parse_assigned_value(const ast::NodeToken& token,
                                                     ast::Target&& target,
                                                     std::optional<ast::TypeAnnotation>&& type);
  // The target that an expression before `assign` (an `=` or an augmented operator) stores to,
  // or nothing, reported, for an expression that cannot be stored to.
  // The target that an expression before `=` (or after `for`) names; `starred` is the place of
  // the `*` element of a bare tuple of targets.
  std::optional<ast::Target> as_target(ast::Expression&& expression, const Token& assign,
                                       std::optional<std::size_t> starred);
  // An expression, or a bare tuple of them when a comma follows (`a, *rest = ...`, the targets
  // of a for loop), each parsed at `precedence`; `starred` is set to the place of an element
  // written after `*`, which only a target may have.
  std::optional<ast::Expression> parse_target_list(std::optional<std::size_t>& starred,
                                                   Precedence precedence);
  // Passes over the rest of a line that has nothing more to say after its error.
  void skip_line();
  std::optional<ast::Statement> parse_augmented_assignment(const ast::NodeToken& token,
                                                           ast::Expression&& target_expression,
                                                           std::string_view op);
  std::optional<ast::Statement> parse_return();
  std::optional<ast::Statement> parse_raise();
  std::optional<ast::Statement> parse_if();
  std::optional<ast::Statement> parse_while();
  bool parse_loop_else(std::optional<ast::BlockStatement>& else_body);
  std::optional<ast::Statement> parse_scope_statement();
  std::optional<ast::Statement> parse_assert();
  std::optional<ast::Statement> parse_for();
  std::optional<ast::Statement> parse_with();
  std::optional<ast::Statement> parse_try();
  std::optional<ast::Statement> parse_match();
  std::optional<ast::Pattern> parse_case_pattern();
  std::optional<ast::Pattern> parse_pattern(bool in_sequence);
  std::optional<ast::Pattern> parse_closed_pattern();
  std::optional<ast::Pattern> parse_class_pattern();
  bool check_stars(const ast::SequencePattern& sequence);
  std::optional<ast::Statement> parse_import();
  std::optional<ast::Statement> parse_from_import();
  std::optional<ast::Statement> parse_error_context();

  // Declarations.
  struct Signature {
    std::vector<ast::Parameter> parameters;
    std::optional<ast::TypeAnnotation> return_type;
  };
  std::optional<Signature> parse_signature();
  std::optional<ast::Identifier> parse_declaration_name();
  // The colon that ends a definition's first line, and the blank lines after it.
  bool expect_declaration_colon();
  std::optional<ast::FunctionStatement> parse_function(bool is_async);
  std::optional<std::vector<ast::Parameter>> parse_parameters();
  std::optional<ast::Parameter> parse_parameter();
  std::optional<ast::Statement> parse_class();
  std::optional<ast::Statement> parse_enum();
  // Where the count of an enum's members stands: the value of the next member written without
  // one, or none after the largest integer or after a value computed when the program runs.
  struct EnumCounter {
    enum class State { Known, AfterLargest, Computed };
    State state = State::Known;
    std::int64_t next = 0;
  };
  ast::EnumMember parse_enum_member(EnumCounter& counter);
  std::optional<ast::Statement> parse_protocol();
  std::optional<ast::ProtocolMethod> parse_protocol_method();

  Lexer lexer_;
  std::vector<Diagnostic> errors_;
  // The current token and the next one. Advancing puts the lexer's next token in the slot of the
  // token being left and makes the other slot current, so each token is moved only once.
  Token window_[2];
  int cur_slot_ = 0;
  // Whether the current token is the first of its line (it follows a NEWLINE, INDENT or DEDENT).
  bool cur_starts_line_ = true;
  // The statements of the blocks being parsed, innermost last (see Gathering).
  std::vector<ast::Statement> open_statements_;
  // How many parse_expression calls (plus operators applied within them) and how many
  // statements are open; each is bounded by MAX_NESTING.
  int expression_depth_ = 0;
  int statement_depth_ = 0;
  // Set while the rest of a line on which a statement failed is read, token by token: what
  // follows on that line is held neither to the one-statement rule nor to the reserved-word
  // messages, so that the messages after a mistake say what they always said about the rest of
  // its line instead of finding new faults in the pieces.
  bool line_failed_ = false;
  // Set from the end of a failed line until the next line starts: an indented block there is
  // the body of a header that failed, whose indentation is no fault of its own.
  bool follows_failed_line_ = false;
};

struct ParseResult {
  ast::Program program;
  std::vector<Diagnostic> errors;
};

// Lexes and parses a whole source text.
ParseResult parse_source(std::string_view source);

// The one expression that `text` consists of (followed by nothing but line ends), or nothing
// when the text holds anything else or parsing it records any message. `enclosing_depth`
// expressions around the text (those around a placeholder) count against MAX_NESTING.
std::optional<ast::Expression> parse_expression_text(std::string_view text,
                                                     int enclosing_depth = 0);

}  // namespace orvalite
