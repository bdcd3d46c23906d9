autocmd BufRead,BufNewFile *.orv,*.orval setfiletype orvalite
