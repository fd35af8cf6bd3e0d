// The program's entry: opens the real platform and runs exercises.
int main()
{
    return 0;
}
