package runtime

// mainEntered tells whether the program's main function has started: the generated Go main
// calls it only when nothing the top level ran has called it already.
var mainEntered bool

// EnterMain is the first statement of the program's main function.
func EnterMain() { mainEntered = true }

// MainEntered tells whether the program's main function has started.
func MainEntered() bool { return mainEntered }
