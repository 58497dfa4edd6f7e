# Tests of the list tools and of the screen fit.
