" Vim syntax file
" Language: MML of zarvo (*.mml)
"
" A song is a row of statements: a kind letter, a header up to ':', a body
" up to ';'. Outside a statement there is only the start of the next one, so
" each kind is a region that begins at its letter.

if exists('b:current_syntax')
  finish
endif

syntax case ignore
syntax sync fromstart

" Music: the body of P statements and the text of M and D statements.
syntax match mmlNote /[a-g][-+#/]*/ contained nextgroup=mmlLength
syntax match mmlRest /[rp]/ contained nextgroup=mmlLength
syntax match mmlLength /\d\+\.*\|\.\+/ contained
syntax match mmlCommand /[hijklnoqstuvwxyz]/ contained
syntax match mmlSign /[<>^&%$_~{}\[\],|!()]/ contained
" '@' with a number is the program change; '@' or '\' with a letter or a
" sign is a command of its own.
syntax match mmlPrefixed /@\ze[-+0-9 \t]/ contained
syntax match mmlPrefixed /[@\\][^-+0-9[:space:]]/ contained
" \WR starts a waveform at every note, \WR# ends that.
syntax match mmlPrefixed /\\WR#\=/ contained
syntax match mmlArgument /\\\d\+/ contained
syntax match mmlNumber /-\=\d\+/ contained
" A number in hexadecimal among the arguments in parentheses.
syntax match mmlHex /\%([(,]\s*\)\@<=x\x\+\>/ contained
" The length of a chord, a tuplet or a tie, after its closing sign.
syntax match mmlLength /[)}^]\@<=\d\+\.*/ contained
syntax match mmlMacroUse /m\s*\d\+/ contained
syntax match mmlMacroUse /'[[:alnum:]_./#&!%$-]\+/ contained
syntax region mmlExtended matchgroup=mmlExtendedName start=/\*[[:alnum:]]*(/ end=/)/
      \ contained contains=mmlNumber,mmlHex,mmlString,mmlMacroUse,mmlArgument
syntax region mmlString start=/"/ end=/"/ contained
syntax region mmlInlineComment start=/::/ end=/::\|$/ contained
syntax cluster mmlMusic contains=mmlNote,mmlRest,mmlLength,mmlHex,mmlCommand,mmlSign,mmlPrefixed,mmlArgument,
      \mmlNumber,mmlMacroUse,mmlExtended,mmlString,mmlInlineComment

" The statements.
syntax region mmlComment start=/c[^:]*:/ end=/;/ contains=@Spell
syntax region mmlPart matchgroup=mmlStatement start=/p[^:]*:/ end=/;/ contains=@mmlMusic
syntax region mmlNumberedMacro matchgroup=mmlStatement start=/m[^:]*:/ end=/;/
      \ contains=mmlMacroNumber
syntax match mmlMacroNumber /\s*\d\+\s*,\=/ contained nextgroup=mmlMacroBody
syntax region mmlMacroBody start=/./ end=/\ze;/ contained contains=@mmlMusic
syntax region mmlNamedMacro matchgroup=mmlStatement start=/d[^:]*:/ end=/;/
      \ contains=mmlMacroName
syntax match mmlMacroName /\s*[[:alnum:]_./#&!%$-]\+\s*,\=/ contained nextgroup=mmlMacroBody
syntax region mmlLabelStatement matchgroup=mmlStatement start=/a[^:]*:/ end=/;/
      \ contains=mmlLabel
syntax match mmlLabel /[[:alnum:]_./#&!%$-]\+/ contained
syntax region mmlJump matchgroup=mmlStatement start=/j[^:]*:/ end=/;/
      \ contains=mmlNumber,mmlJumpLabel
syntax match mmlJumpLabel /,\s*\zs[[:alnum:]_./#&!%$-]\+/ contained
syntax region mmlInclude matchgroup=mmlStatement start=/n[^:]*:/ end=/;/
      \ contains=mmlNumber
" Options, texts, signatures, waveforms and the rest: words, numbers, texts.
syntax region mmlOther matchgroup=mmlStatement start=/[befghikloqrstuvwxyz][^:]*:/ end=/;/
      \ contains=mmlNumber,mmlString

highlight default link mmlComment Comment
highlight default link mmlInlineComment Comment
highlight default link mmlStatement Statement
highlight default link mmlNote Identifier
highlight default link mmlRest Identifier
highlight default link mmlLength Number
highlight default link mmlNumber Number
highlight default link mmlHex Number
highlight default link mmlCommand Keyword
highlight default link mmlSign Operator
highlight default link mmlPrefixed Keyword
highlight default link mmlExtendedName PreProc
highlight default link mmlArgument Special
highlight default link mmlMacroUse Macro
highlight default link mmlMacroNumber Function
highlight default link mmlMacroName Function
highlight default link mmlLabel Label
highlight default link mmlJumpLabel Label
highlight default link mmlString String
highlight default link mmlInclude String

let b:current_syntax = 'mml'
