// C/C++ declaration analyser of the script compilers.
