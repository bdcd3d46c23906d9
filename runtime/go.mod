module orvalite/runtime

go 1.19
