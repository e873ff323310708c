" Editing zarvo's MML: comments, the compiler as :make, and its reports in
" the quickfix list.
if exists('b:did_ftplugin')
  finish
endif
let b:did_ftplugin = 1

" A part statement's comment is :: text ::, to the line end at most.
setlocal commentstring=::\ %s\ ::
setlocal comments=
" Macro and label names hold these besides letters and digits.
setlocal iskeyword=@,48-57,_,-,.,#,!,%,$,&,/

" :make compiles the current song; --message-format=gcc is what the default
" errorformat reads (FILE:LINE:COL: message).
if executable('zarvo')
  setlocal makeprg=zarvo\ --message-format=gcc\ --\ %
endif
setlocal errorformat=%f:%l:%c:\ %trror:\ %m,%f:%l:%c:\ %tarning:\ %m,%f:%l:\ %trror:\ %m,%f:%l:\ %tarning:\ %m

let b:undo_ftplugin = 'setlocal commentstring< comments< iskeyword< makeprg< errorformat<'
