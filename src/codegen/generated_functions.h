#pragma once

// The Go functions that the file declares after main for the calls and accesses the program
// makes, each numbered in order of first use: method dispatchers, attribute accessors and type
// testers. Each table is asked for a function as the code is written and writes them all at the
// end.

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "codegen/go_writer.h"
#include "semantic/model.h"

namespace orvalite::codegen {

// `_callN(obj, ctx, args...)` calls a method of one name and arity on any receiver: directly on
// an instance of a class that has such a method, through the runtime otherwise.
class MethodDispatchers {
 public:
  // The definitions must outlive the table.
  explicit MethodDispatchers(const semantic::Definitions& definitions)
      : definitions_(&definitions) {}

  // The dispatcher of the method `name` with `arity` arguments; empty when no class of the
  // program has such a method.
  std::string function_for(const std::string& name, std::size_t arity);
  void emit(GoWriter& writer) const;

 private:
  struct Dispatcher {
    std::string name;
    std::string go_name;
    std::size_t arity;
  };
  const semantic::Definitions* definitions_;
  std::vector<Dispatcher> dispatchers_;     // `_callN` is dispatchers_[N - 1]
  semantic::NameMap<std::size_t> numbers_;  // by "name/arity"; 0 where no class has one
};

// `_getN(obj)` reads and `_setN(obj, value)` sets the attribute of one name of any object:
// straight from the slot of an instance of a class whose methods assign it through self,
// through the runtime otherwise.
class FieldAccessors {
 public:
  enum class Access { Read, Write };

  // The definitions must outlive the table.
  explicit FieldAccessors(const semantic::Definitions& definitions) : definitions_(&definitions) {}

  // The accessor of the attribute `name`; empty when no class has a slot of that name.
  std::string function_for(const std::string& name, Access access);
  void emit(GoWriter& writer) const;

 private:
  struct Accessor {
    std::string name;
    Access access;
  };
  const semantic::Definitions* definitions_;
  std::vector<Accessor> accessors_;  // `_getN` or `_setN` is accessors_[N - 1]
  // By "_get" or "_set" and the name; 0 where no class has a slot of that name.
  semantic::NameMap<std::size_t> numbers_;
};

// `_isN(v)` tells whether type(v) is one type name: for the name of a class, by the Go type of
// an instance first.
class TypeTesters {
 public:
  // The definitions must outlive the table.
  explicit TypeTesters(const semantic::Definitions& definitions) : definitions_(&definitions) {}

  std::string function_for(const std::string& type_name);
  void emit(GoWriter& writer) const;

 private:
  const semantic::Definitions* definitions_;
  std::vector<std::string> type_names_;  // `_isN` tests for type_names_[N - 1]
  semantic::NameMap<std::size_t> numbers_;
};

// `_isaN(v)` is isinstance(v, T) for one list of types T: by the Go type of v for classes of the
// program and the built-in types, through the runtime for the error kinds that the runtime
// raises. A caught error of a class of the program is tested as its instance.
class InstanceTesters {
 public:
  // The definitions must outlive the table.
  explicit InstanceTesters(const semantic::Definitions& definitions)
      : definitions_(&definitions) {}

  std::string function_for(const std::vector<std::string>& types);
  void emit(GoWriter& writer) const;

 private:
  const semantic::Definitions* definitions_;
  std::vector<std::vector<std::string>> tested_;  // `_isaN` tests for tested_[N - 1]
  std::map<std::vector<std::string>, std::size_t> numbers_;
};

}  // namespace orvalite::codegen
