// The floor: a program that starts and ends, compiled like argtrace against
// the same C library, and linked the plain static way (see CMakeLists.txt).
int main() {
    return 0;
}
