// The floor: a program that starts and ends, built and linked like argtrace.
int main() {
    return 0;
}
