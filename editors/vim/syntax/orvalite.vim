" Vim syntax file for Orvalite (.orv, .orval).
" Install: copy editors/vim/* into ~/.vim (or add editors/vim to 'runtimepath').

if exists('b:current_syntax')
  finish
endif

" Every reserved word of the lexer, each in exactly one group.
syntax keyword orvaliteStatement return break continue pass global nonlocal assert with as orv await async
syntax keyword orvaliteConditional if elif else match case
syntax keyword orvaliteRepeat for while
syntax keyword orvaliteException try except finally raise
syntax keyword orvaliteInclude import from
syntax keyword orvaliteOperator and or not in is lambda
syntax keyword orvaliteBoolean True False
syntax keyword orvaliteNone None
syntax keyword orvaliteSelf self
syntax keyword orvaliteInit init
syntax keyword orvaliteDefine def fn nextgroup=orvaliteFunction skipwhite
syntax keyword orvaliteStructure class enum protocol struct nextgroup=orvaliteType skipwhite

syntax match orvaliteFunction '\h\w*' contained
syntax match orvaliteType '\h\w*' contained

syntax match orvaliteComment '#.*$' contains=orvaliteTodo,@Spell
syntax keyword orvaliteTodo TODO FIXME XXX NOTE contained

" `$ message` or `$(kind, message)` before a statement.
syntax match orvaliteErrorContext '\$'

" As the lexer reads numbers: 0x, 0o or 0b digits, or digits with an optional fraction and
" exponent; single underscores between digits.
syntax match orvaliteNumber '\<\%(0[xX]\%(_\=\x\)\+\|0[oO]\%(_\=\o\)\+\|0[bB]\%(_\=[01]\)\+\|\d\%(_\=\d\)*\%(\.\d\%(_\=\d\)*\)\=\%([eE][-+]\=\d\%(_\=\d\)*\)\=\)\>'

" Characters the lexer turns into ILLEGAL tokens; a tab at the start of a line too.
syntax match orvaliteIllegal '[;?`@]\|\\\%(\s*$\)\@!\|!\%(=\)\@!'
syntax match orvaliteIllegal '^\s*\t'

" Quoted strings end on their line; a backslash keeps the next character from ending one.
" Later definitions win where several start at one place: triple quotes after single ones, the
" f forms after the plain ones.
syntax region orvaliteString matchgroup=orvaliteQuote start=+"+ skip=+\\.+ end=+"+ end=+$+ keepend
      \ contains=orvaliteEscape,orvalitePlainBraces,orvalitePlaceholderInDouble,@Spell
syntax region orvaliteString matchgroup=orvaliteQuote start=+'+ skip=+\\.+ end=+'+ end=+$+ keepend
      \ contains=orvaliteEscape,orvalitePlainBraces,orvalitePlaceholderInSingle,@Spell
" A backslash is an ordinary character in a triple-quoted string.
syntax region orvaliteString matchgroup=orvaliteQuote start=+"""+ end=+"""+ keepend
      \ contains=orvalitePlainBraces,orvalitePlaceholderInDouble,@Spell
syntax region orvaliteString matchgroup=orvaliteQuote start=+'''+ end=+'''+ keepend
      \ contains=orvalitePlainBraces,orvalitePlaceholderInSingle,@Spell
syntax region orvaliteFString matchgroup=orvaliteQuote start=+\<f"+ skip=+\\.+ end=+"+ end=+$+ keepend
      \ contains=orvaliteEscape,orvaliteBraceEscape,orvaliteFPlaceholderInDouble,@Spell
syntax region orvaliteFString matchgroup=orvaliteQuote start=+\<f'+ skip=+\\.+ end=+'+ end=+$+ keepend
      \ contains=orvaliteEscape,orvaliteBraceEscape,orvaliteFPlaceholderInSingle,@Spell
syntax region orvaliteFString matchgroup=orvaliteQuote start=+\<f"""+ end=+"""+ keepend
      \ contains=orvaliteBraceEscape,orvaliteFPlaceholderInDouble,@Spell
syntax region orvaliteFString matchgroup=orvaliteQuote start=+\<f'''+ end=+'''+ keepend
      \ contains=orvaliteBraceEscape,orvaliteFPlaceholderInSingle,@Spell

" A raw string keeps its backslashes and is never interpolated.
syntax region orvaliteString matchgroup=orvaliteQuote start=+\<[rR]"+ skip=+\\.+ end=+"+ end=+$+ keepend
      \ contains=@Spell
syntax region orvaliteString matchgroup=orvaliteQuote start=+\<[rR]'+ skip=+\\.+ end=+'+ end=+$+ keepend
      \ contains=@Spell
syntax region orvaliteString matchgroup=orvaliteQuote start=+\<[rR]"""+ end=+"""+ keepend
      \ contains=@Spell
syntax region orvaliteString matchgroup=orvaliteQuote start=+\<[rR]'''+ end=+'''+ keepend
      \ contains=@Spell

syntax match orvaliteEscape +\\[nrt\\"']+ contained

" Without the f, a placeholder is one that holds an expression: {}, {0}, {:.2f}, {!r} and {2,5}
" stay text for str.format and regular expressions, and doubled braces are no placeholder.
syntax cluster orvalitePlaceholderParts contains=orvaliteStatement,orvaliteConditional,orvaliteRepeat,
      \orvaliteOperator,orvaliteBoolean,orvaliteNone,orvaliteSelf,orvaliteInit,orvaliteNumber,
      \orvalitePlaceholderBrackets,orvaliteFormatSpec
syntax region orvalitePlaceholderInDouble matchgroup=orvalitePlaceholderDelimiter
      \ start=+{\ze\s*[A-Za-z_(\[+'-]+ end=+}+ contained
      \ contains=@orvalitePlaceholderParts,orvaliteInnerSingle
syntax region orvalitePlaceholderInSingle matchgroup=orvalitePlaceholderDelimiter
      \ start=+{\ze\s*[A-Za-z_(\["+-]+ end=+}+ contained
      \ contains=@orvalitePlaceholderParts,orvaliteInnerDouble
syntax region orvaliteFPlaceholderInDouble matchgroup=orvalitePlaceholderDelimiter
      \ start=+{+ end=+}+ contained contains=@orvalitePlaceholderParts,orvaliteInnerSingle
syntax region orvaliteFPlaceholderInSingle matchgroup=orvalitePlaceholderDelimiter
      \ start=+{+ end=+}+ contained contains=@orvalitePlaceholderParts,orvaliteInnerDouble
syntax match orvalitePlainBraces +{{\|}}+ contained
syntax match orvaliteBraceEscape +{{\|}}+ contained
" A `:` or `!` inside brackets belongs to the expression, not to a format spec.
syntax region orvalitePlaceholderBrackets start=+[(\[]+ end=+[)\]]+ contained transparent
      \ contains=@orvalitePlaceholderParts,orvaliteInnerSingle,orvaliteInnerDouble
syntax match orvaliteFormatSpec +\%(![rsa]\)\=:[^{}"']*\|![rsa]+ contained
syntax region orvaliteInnerDouble start=+"+ skip=+\\.+ end=+"+ contained oneline
syntax region orvaliteInnerSingle start=+'+ skip=+\\.+ end=+'+ contained oneline

" A triple-quoted string may span many lines: highlighting starts afresh at a top-level
" definition, where none can be open.
syntax sync match orvaliteSync grouphere NONE '^\%(def\|fn\|class\|enum\|protocol\|async\)\s\+\h\w*'
syntax sync maxlines=2000

highlight default link orvaliteStatement Statement
highlight default link orvaliteConditional Conditional
highlight default link orvaliteRepeat Repeat
highlight default link orvaliteException Exception
highlight default link orvaliteInclude Include
highlight default link orvaliteOperator Operator
highlight default link orvaliteBoolean Boolean
highlight default link orvaliteNone Constant
highlight default link orvaliteSelf Identifier
highlight default link orvaliteInit Function
highlight default link orvaliteDefine Statement
highlight default link orvaliteStructure Structure
highlight default link orvaliteFunction Function
highlight default link orvaliteType Type
highlight default link orvaliteComment Comment
highlight default link orvaliteTodo Todo
highlight default link orvaliteErrorContext Special
highlight default link orvaliteNumber Number
highlight default link orvaliteIllegal Error
highlight default link orvaliteString String
highlight default link orvaliteFString String
highlight default link orvaliteQuote String
highlight default link orvaliteInnerDouble String
highlight default link orvaliteInnerSingle String
highlight default link orvaliteEscape SpecialChar
highlight default link orvaliteBraceEscape SpecialChar
highlight default link orvalitePlaceholderDelimiter Delimiter
highlight default link orvaliteFormatSpec SpecialChar

let b:current_syntax = 'orvalite'
