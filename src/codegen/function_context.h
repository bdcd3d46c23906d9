#pragma once

// What the generator knows, while it writes one function's code (or the top level's), of where
// it stands in that code.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "semantic/model.h"

namespace orvalite::codegen {

class FunctionContext {
 public:
  // A construct around the statement being written: a loop, a Go switch (which captures a plain
  // `break`), or a closure that hands return/break/continue out as a code.
  struct FlowFrame {
    enum class Kind { Loop, Switch, Closure };
    Kind kind;
    // A loop's label number (0 when it has none) or a closure's depth.
    int number = 0;
    // The number of the flag that a break of the loop sets, for its else block; 0 for none.
    int broke = 0;
  };

  // A loop around the statement being written that binds a variable, with whether it walks the
  // pairs of that variable without making them (see FunctionLocals::pair_loop_variables).
  struct PairLoop {
    std::string_view variable;
    int walker;
    bool pairs;
  };

  // The top level before any of its code is written.
  FunctionContext() = default;
  // A function whose code sees the locals `declared` (a nested function, those of the function
  // around it), with the facts of its locals; inside a method, if any, whose self is an instance
  // of `current_class` and whose definition is that of `method_owner` (the class itself or one
  // that it inherits the method from).
  FunctionContext(semantic::NameSet declared, semantic::FunctionLocals locals,
                  std::optional<std::string> current_class, std::string method_owner = {})
      : declared_(std::move(declared)),
        locals_(std::move(locals)),
        current_class_(std::move(current_class)),
        method_owner_(std::move(method_owner)) {}

  // The constructs around the statement being written, innermost last.
  const std::vector<FlowFrame>& flow() const { return flow_; }
  void enter_flow(FlowFrame frame) { flow_.push_back(frame); }
  void leave_flow() { flow_.pop_back(); }

  // Inside an `except` body, where a bare `raise` re-raises `r`.
  bool in_except() const { return except_depth_ > 0; }
  void enter_except() { ++except_depth_; }
  void leave_except() { --except_depth_; }

  // The Go locals declared so far that the code being written sees.
  const semantic::NameSet& declared_locals() const { return declared_; }
  bool declares(std::string_view name) const { return declared_.contains(name); }
  void declare(std::string_view name) { declared_.emplace(name); }
  void undeclare(std::string_view name) {
    if (const auto found = declared_.find(name); found != declared_.end()) declared_.erase(found);
  }

  // The top-level int variables that main has bound so far: a read before is a plain one.
  const semantic::NameSet& bound_int_globals() const { return bound_int_globals_; }
  void bind_int_global(std::string_view name) { bound_int_globals_.emplace(name); }

  const semantic::FunctionLocals& locals() const { return locals_; }

  void enter_pair_loop(PairLoop loop) { pair_loops_.push_back(loop); }
  void leave_pair_loop() { pair_loops_.pop_back(); }
  // The loop whose pair `variable[0]` and `variable[1]` read without a pair, if any.
  std::optional<int> pair_walker(std::string_view variable) const {
    for (auto loop = pair_loops_.rbegin(); loop != pair_loops_.rend(); ++loop) {
      if (loop->variable == variable) {
        return loop->pairs ? std::optional<int>(loop->walker) : std::nullopt;
      }
    }
    return std::nullopt;
  }

  // The class whose method is being written, if any, and the class that defines the method.
  const std::optional<std::string>& current_class() const { return current_class_; }
  const std::string& method_owner() const { return method_owner_; }

 private:
  std::vector<FlowFrame> flow_;
  int except_depth_ = 0;
  semantic::NameSet declared_;
  semantic::NameSet bound_int_globals_;
  semantic::FunctionLocals locals_;
  std::vector<PairLoop> pair_loops_;
  std::optional<std::string> current_class_;
  std::string method_owner_;
};

}  // namespace orvalite::codegen
