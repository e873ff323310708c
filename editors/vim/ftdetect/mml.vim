" zarvo's MML sources: *.mml in any case of the extension.
autocmd BufRead,BufNewFile *.mml,*.MML,*.Mml setfiletype mml
